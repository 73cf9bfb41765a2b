// Settings that hold secrets are private to their owner however they came to be: made new,
// copied open to all, or rewritten whole or key by key; and a secret value is read without being
// kept, so a change is seen at once.
#include "compat/private_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>

#include "TempRoot.h"
#include "compat/paths.h"
#include "compat/profile.h"
#include "compat/secret_memory.h"

namespace {

unsigned ModeOf(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

TEST(PrivateFile, EveryWayOfWritingLeavesTheFileReadableByItsOwnerOnly) {
  TempRoot root;
  ASSERT_TRUE(compat::MakeDirectories(compat::KvPath("cfg")));
  const std::string file = compat::KvPath("cfg\\secret.ini"), path = root.Join("cfg/secret.ini");

  EXPECT_TRUE(compat::NarrowToOwner(file)) << "nothing to narrow";
  EXPECT_FALSE(std::filesystem::exists(path)) << "narrowing makes no file";
  ASSERT_TRUE(compat::MakePrivateFile(file));
  EXPECT_EQ(0600u, ModeOf(path));
  EXPECT_EQ("", root.ReadFile("cfg/secret.ini"));

  // As a copy of the sample leaves it: open to all. Each write leaves it private.
  const struct {
    const char* what;
    bool (*write)(const std::string&);
  } writes[] = {
      {"whole", [](const std::string& f) { return compat::WritePrivateFileAtomically(f, "[a]\nk=1\n"); }},
      {"key by key",
       [](const std::string& f) { return compat::MakePrivateFile(f) && WritePrivateProfileString("a", "k", "2", f.c_str()); }},
  };
  for (const auto& w : writes) {
    SCOPED_TRACE(w.what);
    chmod(path.c_str(), 0644);
    ASSERT_TRUE(w.write(file));
    EXPECT_EQ(0600u, ModeOf(path));
  }
  EXPECT_EQ("[a]\nk=2\n", root.ReadFile("cfg/secret.ini"));

  chmod(path.c_str(), 0664);
  EXPECT_TRUE(compat::NarrowToOwner(file));
  EXPECT_EQ(0600u, ModeOf(path));
}

TEST(PrivateFile, ASecretValueIsReadAsTheProfileReaderFindsItAndNeverKept) {
  TempRoot root;
  root.WriteFile("cfg/client.ini", "; passwords\r\n[sa]\r\npassword = \"s3cret-1\" \r\n[guest]\r\npassword=g-2\r\n");
  const std::string file = compat::KvPath("cfg\\client.ini");
  compat::SecretText value("left over");
  EXPECT_TRUE(GetPrivateProfileSecret("sa", "password", value, file.c_str()));
  EXPECT_EQ("s3cret-1", value);
  EXPECT_TRUE(GetPrivateProfileSecret(" guest ", "password", value, file.c_str()));
  EXPECT_EQ("g-2", value);
  EXPECT_FALSE(GetPrivateProfileSecret("op", "password", value, file.c_str()));
  EXPECT_EQ("", value);
  EXPECT_FALSE(GetPrivateProfileSecret("sa", "password", value, compat::KvPath("cfg\\none.ini").c_str()));
  // Rewritten in place at once, same size: a reader that kept the file would miss it.
  root.WriteFile("cfg/client.ini", "; passwords\r\n[sa]\r\npassword = \"s3cret-9\" \r\n[guest]\r\npassword=g-2\r\n");
  EXPECT_TRUE(GetPrivateProfileSecret("sa", "password", value, file.c_str()));
  EXPECT_EQ("s3cret-9", value);
}

TEST(SecretMemory, ALineIsReadWithoutItsEnd) {
  std::istringstream in("pw-1\r\npw-2\nlast");
  compat::SecretText line;
  for (const char* expected : {"pw-1", "pw-2", "last"}) {
    ASSERT_TRUE(compat::ReadSecretLine(in, line));
    EXPECT_EQ(expected, line);
  }
  EXPECT_FALSE(compat::ReadSecretLine(in, line));
  std::string text = "secret";
  compat::WipeText(text);
  EXPECT_TRUE(text.empty());
}

}  // namespace
