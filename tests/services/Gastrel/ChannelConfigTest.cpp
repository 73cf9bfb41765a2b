/*
 * Checks how the front end's channel settings are read from an ini file and which ones are turned
 * down. Each test makes its own TempRoot, writes the ini text below it where one is needed, then
 * loads it through the path KvPath gives and looks at the config and the list of errors. The file
 * must be written before the load, and the root must outlive it. A faulty channel costs only
 * itself: the load still returns true, with one error text for that channel, while a file that
 * isn't there makes the load return false.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChannelConfig.h"
#include "TempRoot.h"
#include "compat/paths.h"

namespace {

using gastrel::ChannelConfig;
using gastrel::FrontEndConfig;
using gastrel::LinkKind;

// Ends inside section Channel1, so the keys a case appends fall into that section. The count of 1
// must match that single section.
const char kHeader[] = "[Gastrel]\nChannelCount=1\n[Channel1]\n";

// One row of the table below. A refused row carries a single fault, since the test expects exactly
// one error from it.
struct ConfigCase {
  const char* name;
  const char* channel;  // the keys of section Channel1
  bool accepted;
  // Usually the key at fault; read only when accepted is false.
  const char* errorPart;  // part of the error text when refused
  // Found by GoogleTest through argument-dependent lookup, so a failure shows the case's name
  // instead of the struct's raw bytes.
  friend void PrintTo(const ConfigCase& c, std::ostream* os) { *os << c.name; }
};

class ChannelConfigCaseTest : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(ChannelConfigCaseTest, ChannelIsTakenOrRefusedWithAClearError) {
  TempRoot root;
  root.WriteFile("cfg/GastrelChannels.ini", std::string(kHeader) + GetParam().channel);
  FrontEndConfig config;
  std::vector<std::string> errors;
  // True for the refused cases too: the result tells that the file was read, not that its channels
  // were taken.
  ASSERT_TRUE(gastrel::LoadFrontEndConfig(compat::KvPath(gastrel::kChannelConfigFile), &config, &errors));
  if (GetParam().accepted) {
    EXPECT_EQ(config.channels.size(), 1u);
    // The streamed operand is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
  } else {
    EXPECT_TRUE(config.channels.empty());
    // An ASSERT, because the lines after it index errors[0].
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("[Channel1]"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(GetParam().errorPart), std::string::npos) << errors[0];
  }
}

// The bounds lie just outside or well outside the range: unit address 256 no longer fits a byte,
// and port 70000 is above 65535. The File row is accepted though the test creates no such file, so
// loading doesn't need it to exist. The Peers row mixes a comma and a bare blank as separators.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChannelConfigCaseTest,
    ::testing::Values(
        ConfigCase{"TcpServer", "ChannelNo=1\nProtocol=Quillet\nLink=tcpserver\nPort=9100\n", true, ""},
        ConfigCase{"TcpClientCaseFolded", "ChannelNo=1\nProtocol=Quillet\nLink=TcpClient\nPort=9100\n", true, ""},
        ConfigCase{"Serial", "ChannelNo=1\nProtocol=Quillet\nLink=serial\nDevice=/dev/ttyS0\n", true, ""},
        ConfigCase{"File", "ChannelNo=1\nProtocol=Quillet\nLink=file\nFile=data\\x.bin\n", true, ""},
        ConfigCase{"NoChannelNo", "Protocol=Quillet\nLink=file\nFile=x\n", false, "ChannelNo"},
        ConfigCase{"ChannelNoText", "ChannelNo=one\nProtocol=Quillet\nLink=file\nFile=x\n", false, "ChannelNo"},
        ConfigCase{"UnitAddressTooBig", "ChannelNo=1\nUnitAddress=256\nProtocol=Q\nLink=file\nFile=x\n", false,
                   "UnitAddress"},
        ConfigCase{"NoProtocol", "ChannelNo=1\nLink=file\nFile=x\n", false, "Protocol"},
        ConfigCase{"UnknownLink", "ChannelNo=1\nProtocol=Q\nLink=modem\n", false, "Link"},
        ConfigCase{"PortTooBig", "ChannelNo=1\nProtocol=Q\nLink=tcpserver\nPort=70000\n", false, "Port"},
        ConfigCase{"ClientPortZero", "ChannelNo=1\nProtocol=Q\nLink=tcpclient\nPort=0\n", false, "Port"},
        ConfigCase{"SerialNoDevice", "ChannelNo=1\nProtocol=Q\nLink=serial\n", false, "Device"},
        ConfigCase{"FileNoFile", "ChannelNo=1\nProtocol=Q\nLink=file\n", false, "File"},
        ConfigCase{"Peers", "ChannelNo=1\nProtocol=Q\nLink=tcpserver\nPort=1\nPeers=10.0.0.5, ::1 127.0.0.1\n", true, ""},
        ConfigCase{"PeerNotAnAddress", "ChannelNo=1\nProtocol=Q\nLink=tcpserver\nPort=1\nPeers=atshost\n", false,
                   "Peers"},
        ConfigCase{"PeerTimeoutZero", "ChannelNo=1\nProtocol=Q\nLink=tcpserver\nPort=1\nPeerTimeout=0\n", false,
                   "PeerTimeout"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChannelConfig, ReadsEveryFieldAndThePrograms) {
  TempRoot root;
  root.WriteFile("cfg/GastrelChannels.ini",
                 "; the front end's channels\n"
                 "[Gastrel]\nChannelCount=2\nProcessCount=1\nProcess1=Trakkor 1\n"
                 "[Channel1]\nChannelNo=3\nUnitAddress=33\nProtocol=Quillet\nLink=tcpclient\nHost=10.0.0.5\nPort=4001\n"
                 "[Channel2]\nChannelNo=4\nProtocol=/opt/x/libQ.so\nLink=serial\nDevice=/dev/ttyUSB0\nBaud=19200\n");
  FrontEndConfig config;
  std::vector<std::string> errors;
  ASSERT_TRUE(gastrel::LoadFrontEndConfig(compat::KvPath(gastrel::kChannelConfigFile), &config, &errors));
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(config.channels.size(), 2u);
  const ChannelConfig& a = config.channels[0];
  EXPECT_EQ(a.channelNo, 3);
  EXPECT_EQ(a.unitAddress, 33);
  EXPECT_EQ(a.protocol, "Quillet");
  EXPECT_EQ(a.link, LinkKind::kTcpClient);
  EXPECT_EQ(a.host, "10.0.0.5");
  EXPECT_EQ(a.port, 4001);
  const ChannelConfig& b = config.channels[1];
  // Channel2 gives no UnitAddress, so this is the default.
  EXPECT_EQ(b.unitAddress, 0);
  EXPECT_EQ(b.link, LinkKind::kSerial);
  EXPECT_EQ(b.device, "/dev/ttyUSB0");
  EXPECT_EQ(b.baud, 19200);
  // The entry stays one string, its blank and argument included.
  EXPECT_EQ(config.processes, std::vector<std::string>{"Trakkor 1"});
}

TEST(ChannelConfig, AServerTakesOnlyLoopbackPeersUnlessItsPeersAreNamed) {
  TempRoot root;
  root.WriteFile("cfg/GastrelChannels.ini",
                 "[Gastrel]\nChannelCount=2\n"
                 "[Channel1]\nChannelNo=1\nProtocol=Q\nLink=tcpserver\nPort=9100\n"
                 "[Channel2]\nChannelNo=2\nProtocol=Q\nLink=tcpserver\nPort=9101\nPeers=10.0.0.5,0:0::1\nPeerTimeout=5\n");
  FrontEndConfig config;
  std::vector<std::string> errors;
  ASSERT_TRUE(gastrel::LoadFrontEndConfig(compat::KvPath(gastrel::kChannelConfigFile), &config, &errors));
  ASSERT_EQ(config.channels.size(), 2u);
  // Without a Peers key the list holds both loopback addresses, IPv4 and IPv6, and the timeout is
  // 20 seconds.
  EXPECT_EQ(config.channels[0].peers, (std::vector<std::string>{"127.0.0.1", "::1"}));
  EXPECT_EQ(config.channels[0].peerTimeoutSeconds, 20);
  EXPECT_EQ(config.channels[1].peers, (std::vector<std::string>{"10.0.0.5", "::1"}));
  EXPECT_EQ(config.channels[1].peerTimeoutSeconds, 5);
}

TEST(ChannelConfig, ATwiceUsedChannelNumberKeepsTheFirstChannel) {
  TempRoot root;
  root.WriteFile("cfg/GastrelChannels.ini",
                 "[Gastrel]\nChannelCount=2\n"
                 "[Channel1]\nChannelNo=1\nProtocol=Quillet\nLink=file\nFile=a\n"
                 "[Channel2]\nChannelNo=1\nProtocol=Quillet\nLink=file\nFile=b\n");
  FrontEndConfig config;
  std::vector<std::string> errors;
  ASSERT_TRUE(gastrel::LoadFrontEndConfig(compat::KvPath(gastrel::kChannelConfigFile), &config, &errors));
  ASSERT_EQ(config.channels.size(), 1u);
  // File a belongs to Channel1, so the earlier section wins and the later one is dropped with an
  // error.
  EXPECT_EQ(config.channels[0].file, "a");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("used twice"), std::string::npos);
}

TEST(ChannelConfig, AMissingFileIsReported) {
  TempRoot root;
  FrontEndConfig config;
  std::vector<std::string> errors;
  EXPECT_FALSE(gastrel::LoadFrontEndConfig(compat::KvPath(gastrel::kChannelConfigFile), &config, &errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("missing"), std::string::npos);
}

}  // namespace
