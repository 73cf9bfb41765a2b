// Helpers for the tests of the live-data objects: the paint flag for one test, file and data-block
// round trips through the factory, a temporary KVROOT, and BMP files of one colour.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "RecordFiles.h"
#include "graph/BaseObj.h"
#include "graph/ClassVersion.h"
#include "graph/Global.h"
#include "graph/ObjFactory.h"

namespace livedata_test {

// Sets CGlobal::m_IsPaintFlag for the scope.
class PaintFlag {
 public:
  explicit PaintFlag(int flag) : saved_(CGlobal::m_IsPaintFlag) { CGlobal::m_IsPaintFlag = flag; }
  ~PaintFlag() { CGlobal::m_IsPaintFlag = saved_; }
  PaintFlag(const PaintFlag&) = delete;
  PaintFlag& operator=(const PaintFlag&) = delete;

 private:
  int saved_;
};

// Writes obj after a class-version block into file, from its start.
inline void WriteWithBlock(FILE* file, CBaseObj* obj) {
  EXPECT_EQ(RWClassVersionInfo(file, 1), 1);
  EXPECT_EQ(obj->RWPicFile(file, 1), 1);
  FreeClassVersionInfo();
  std::rewind(file);
}

// Reads an object of shape from file (class-version block first); result in *ok.
inline std::unique_ptr<CBaseObj> ReadWithBlock(FILE* file, int shape, int* ok) {
  EXPECT_EQ(RWClassVersionInfo(file, 0), 1);
  std::unique_ptr<CBaseObj> read(NewPlenwickShape(shape));
  *ok = read ? read->RWPicFile(file, 0) : 0;
  FreeClassVersionInfo();
  return read;
}

// Writes obj and reads it back into a new object of its shape.
template <class T>
std::unique_ptr<T> FileRoundTrip(T& obj) {
  File file(std::tmpfile());
  WriteWithBlock(file.get(), &obj);
  int ok = 0;
  std::unique_ptr<CBaseObj> read = ReadWithBlock(file.get(), obj.GetObjectShape(), &ok);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(std::fgetc(file.get()), EOF) << "the reader took exactly what the writer wrote";
  return std::unique_ptr<T>(dynamic_cast<T*>(read.release()));
}

// Copies obj's data block into a new object of its shape; the block's length must be what it reads.
template <class T>
std::unique_ptr<T> BlockRoundTrip(T& obj) {
  const int length = obj.GetObjLength();
  std::vector<char> block(static_cast<size_t>(length));
  char* at = block.data();
  EXPECT_EQ(obj.GetObjectData(&at), 1);
  EXPECT_EQ(at, block.data()) << "the writer's pointer stays";
  std::unique_ptr<T> read(dynamic_cast<T*>(NewPlenwickShape(obj.GetObjectShape())));
  int used = -1;
  EXPECT_EQ(read->SetObjectData(block.data(), used), 1);
  EXPECT_EQ(used, length);
  return read;
}

// KVROOT set to a fresh folder (with a trailing separator when asked) for the scope.
class TempKvRoot {
 public:
  explicit TempKvRoot(const std::string& name, const char* suffix = "") {
    const char* old = std::getenv("KVROOT");
    hadOld_ = old != nullptr;
    if (hadOld_) old_ = old;
    // The process id keeps two runs of the same test (two build trees) out of each other's folder.
    dir_ = std::filesystem::path(::testing::TempDir()) / ("kvroot-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "cfg");
    std::filesystem::create_directories(dir_ / "bmp");
    setenv("KVROOT", (dir_.string() + suffix).c_str(), 1);
  }
  ~TempKvRoot() {
    if (hadOld_) {
      setenv("KVROOT", old_.c_str(), 1);
    } else {
      unsetenv("KVROOT");
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  TempKvRoot(const TempKvRoot&) = delete;
  TempKvRoot& operator=(const TempKvRoot&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  // Writes bytes to a file under the root (path relative, '/' separated).
  void Put(const std::string& relative, const std::string& bytes) const {
    std::ofstream out(dir_ / relative, std::ios::binary);
    out << bytes;
  }

 private:
  std::filesystem::path dir_;
  std::string old_;
  bool hadOld_ = false;
};

// A 24-bit BMP file of width x height pixels of one colour.
inline std::string SolidBmp(int width, int height, COLORREF colour) {
  const int rowBytes = ((width * 3 + 3) / 4) * 4;
  Bytes b;
  const unsigned size = 54 + static_cast<unsigned>(rowBytes * height);
  b.push_back('B');
  b.push_back('M');
  PutLE(b, size, 4);
  PutLE(b, 0, 4);
  PutLE(b, 54, 4);
  PutLE(b, 40, 4);
  PutLE(b, static_cast<unsigned>(width), 4);
  PutLE(b, static_cast<unsigned>(height), 4);
  PutLE(b, 1, 2);
  PutLE(b, 24, 2);
  PutLE(b, 0, 4);
  PutLE(b, static_cast<unsigned>(rowBytes * height), 4);
  PutLE(b, 2835, 4);
  PutLE(b, 2835, 4);
  PutLE(b, 0, 4);
  PutLE(b, 0, 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      b.push_back(GetBValue(colour));
      b.push_back(GetGValue(colour));
      b.push_back(GetRValue(colour));
    }
    for (int p = width * 3; p < rowBytes; ++p) b.push_back(0);
  }
  return std::string(b.begin(), b.end());
}

}  // namespace livedata_test
