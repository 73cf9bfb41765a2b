// One connection to the camera server: connect and greet within bounded waits, then one request
// line and its reply at a time.
#pragma once

#include <mutex>
#include <string>

namespace camlet {

class CameraLink {
 public:
  CameraLink() = default;
  ~CameraLink();
  CameraLink(const CameraLink&) = delete;
  CameraLink& operator=(const CameraLink&) = delete;

  // Connects to an IPv4 address and greets the server; false when it does not answer in time.
  bool Open(const std::string& ip, int port, int timeoutMs);
  // Sends one line and reads the reply line; false on a broken link or a reply other than "OK ...".
  bool Request(const std::string& line, std::string* reply);
  void Close();

 private:
  bool SendLine(const std::string& line);
  bool ReadLine(std::string* line);

  std::mutex lock_;
  int fd_ = -1;
  int timeoutMs_ = 2000;
  std::string pending_;
};

}  // namespace camlet
