#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/device.h"

namespace fs = std::filesystem;

namespace {

class DeviceFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so this has to be a writable array and not
    // a pointer to a literal.
    char tmpl[] = "/tmp/lr-device-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }
  static void Put(const std::string& path, const std::string& data) {
    // The temporary stream closes at the end of the statement, so the data is on disk before the
    // caller reads it back.
    std::ofstream(path, std::ios::binary) << data;
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename().string());
    // Directory iteration order is unspecified; sorting lets tests compare against a fixed list.
    std::sort(out.begin(), out.end());
    return out;
  }
  std::string dir_;
};

TEST_F(DeviceFiles, ReadFileIsBinarySafeAndNulloptWhenAbsent) {
  // The explicit length 6 keeps the bytes after the embedded NUL, which a plain C string
  // constructor would cut off.
  const std::string data("a\0b\xff\r\n", 6);
  Put(dir_ + "/f", data);
  EXPECT_EQ(lr::Device::ReadFile(dir_ + "/f"), data);
  Put(dir_ + "/empty", "");
  // An empty file gives an empty string, which stays distinct from the nullopt of a missing file
  // or a directory.
  EXPECT_EQ(lr::Device::ReadFile(dir_ + "/empty"), std::string());
  EXPECT_EQ(lr::Device::ReadFile(dir_ + "/missing"), std::nullopt);
  EXPECT_EQ(lr::Device::ReadFile(dir_), std::nullopt);
}

TEST_F(DeviceFiles, AtomicWriteCreatesAndReplacesWithoutLeftovers) {
  const std::string path = dir_ + "/save.json";
  std::string err;
  ASSERT_TRUE(lr::Device::WriteFileAtomic(path, "first", &err)) << err;
  EXPECT_EQ(lr::Device::ReadFile(path), "first");
  ASSERT_TRUE(lr::Device::WriteFileAtomic(path, "second, longer", &err)) << err;
  EXPECT_EQ(lr::Device::ReadFile(path), "second, longer");
  ASSERT_TRUE(lr::Device::WriteFileAtomic(path, "", &err)) << err;
  EXPECT_EQ(lr::Device::ReadFile(path), "");
  // The exact listing after three writes shows that no temporary file stays beside the target.
  EXPECT_EQ(Entries(), std::vector<std::string>{"save.json"});
}

TEST_F(DeviceFiles, FailedAtomicWriteLeavesOldFileAndReportsWhy) {
  // Parent is a regular file: the temporary file cannot be created.
  Put(dir_ + "/plain", "x");
  std::string err;
  EXPECT_FALSE(lr::Device::WriteFileAtomic(dir_ + "/plain/save.json", "data", &err));
  EXPECT_FALSE(err.empty());

  // Target is a directory: writing succeeds, the rename fails; nothing is replaced.
  fs::create_directory(dir_ + "/target");
  Put(dir_ + "/target/inside", "keep");
  // Cleared so that the message of the first failure cannot satisfy the check on the second.
  err.clear();
  EXPECT_FALSE(lr::Device::WriteFileAtomic(dir_ + "/target", "data", &err));
  EXPECT_NE(err.find("target"), std::string::npos) << err;
  EXPECT_EQ(lr::Device::ReadFile(dir_ + "/target/inside"), "keep");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"plain", "target"}));  // temp file removed
  EXPECT_EQ(lr::Device::ReadFile(dir_ + "/plain"), "x");
}

TEST_F(DeviceFiles, MakeDirsCreatesNestedFoldersAndFailsUnderAFile) {
  EXPECT_TRUE(lr::Device::MakeDirs(dir_ + "/a/b/c"));
  EXPECT_TRUE(fs::is_directory(dir_ + "/a/b/c"));
  EXPECT_TRUE(lr::Device::MakeDirs(dir_ + "/a/b/c/"));  // existing, trailing slash
  Put(dir_ + "/file", "x");
  EXPECT_FALSE(lr::Device::MakeDirs(dir_ + "/file"));
  EXPECT_FALSE(lr::Device::MakeDirs(dir_ + "/file/sub"));
  EXPECT_FALSE(lr::Device::MakeDirs(""));
}

TEST(Device, DefaultDataDirFollowsXdgThenHome) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
  std::string home = ::testing::TempDir() + "home_for_data_dir";
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  ASSERT_TRUE(lr::Device::MakeDirs(home));
  setenv("XDG_DATA_HOME", "/x/data", 1);
  setenv("HOME", home.c_str(), 1);
  EXPECT_EQ(lr::Device::DefaultDataDir(), "/x/data/lockroom");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(lr::Device::DefaultDataDir(), home + "/.local/share/lockroom");
  setenv("XDG_DATA_HOME", "", 1);
  EXPECT_EQ(lr::Device::DefaultDataDir(), home + "/.local/share/lockroom");
  // No folder to be had: none, with the reason, and nothing made (not under the current
  // folder, not a missing home from the root up).
  std::string why;
  setenv("HOME", "/nonexistent-home-of-a-test", 1);
  EXPECT_EQ(lr::Device::DefaultDataDir(&why), "");
  EXPECT_NE(why.find("/nonexistent-home-of-a-test"), std::string::npos) << why;
  unsetenv("HOME");
  EXPECT_EQ(lr::Device::DefaultDataDir(&why), "");
  EXPECT_NE(why.find("HOME"), std::string::npos) << why;
  if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1); else unsetenv("XDG_DATA_HOME");
  if (oldHome) setenv("HOME", savedHome.c_str(), 1); else unsetenv("HOME");
}

TEST(Device, SafeUrlAllowsOnlyWebAddresses) {
  struct Case {
    const char* url;
    bool safe;
  } cases[] = {
      {"http://example.com", true},
      {"https://example.com/path?q=1&r=2#frag", true},
      {"https://example.com:8080/", true},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"https://x y", false},
      {"-oProxyCommand=evil", false},
      {"", false},
      {"https://", false},
      {"http:///etc/passwd", false},
      {"HTTPS://example.com", false},
      {"https://example.com/\n", false},
      {"https://example.com/\x7f", false},
      {"ftp://example.com", false},
      {" https://example.com", false},
  };
  for (const auto& c : cases) EXPECT_EQ(lr::Device::IsSafeURL(c.url), c.safe) << c.url;
}

TEST(Device, OpenUrlRefusesUnsafeAddresses) {
  testing::internal::CaptureStderr();
  EXPECT_FALSE(lr::Device::OpenURL("file:///etc/passwd"));
  EXPECT_FALSE(lr::Device::OpenURL("--help"));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("refused"), std::string::npos);
}

TEST(Device, FactsIsOneInstance) {
  lr::Device::Facts().screenW = 123;
  EXPECT_EQ(lr::Device::Facts().screenW, 123);
  // Facts lives for the whole process, so the probe value 123 must not reach later tests.
  lr::Device::Facts().screenW = 750;
}

}  // namespace
