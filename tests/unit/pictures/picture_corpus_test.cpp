// The committed corpus of bad and edge-case picture files (tests/corpus, made
// by make_corpus.py): each file goes through the real reader chain by its path
// and must end as its manifest line says, without a word on stdout or stderr,
// and cheaply. The time and memory bounds are generous safety nets against a
// hang or a runaway allocation, not measurements.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "picture_test_util.h"
#include "platform/pictures/picture_loader.h"
#include "support/watchdog.h"

namespace {

namespace fs = std::filesystem;

constexpr auto kMaxTime = std::chrono::seconds(10);
constexpr long kMaxPeakGrowthKiB = 64 * 1024;

fs::path CorpusDir() { return fs::path(MOSAIC_SOURCE_DIR) / "tests" / "corpus"; }

struct CorpusCase {
  std::string file;
  std::string expected;  // "none" or "WxH FORMAT crc32:XXXXXXXX"
  std::string what;
};

// Names the case in gtest's and ctest's output instead of dumping its bytes.
void PrintTo(const CorpusCase& c, std::ostream* out) { *out << c.file; }

std::vector<CorpusCase> ReadManifest() {
  std::vector<CorpusCase> cases;
  std::ifstream in(CorpusDir() / "manifest.tsv");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    CorpusCase c;
    std::getline(fields, c.file, '\t');
    std::getline(fields, c.expected, '\t');
    std::getline(fields, c.what);
    cases.push_back(c);
  }
  return cases;
}

const char* FormatName(platform::PixelFormat format) {
  switch (format) {
    case platform::PixelFormat::I8: return "I8";
    case platform::PixelFormat::RGB888: return "RGB888";
    case platform::PixelFormat::RGBA8888: return "RGBA8888";
    case platform::PixelFormat::BGRA8888: return "BGRA8888";
  }
  return "?";
}

std::string Outcome(const platform::TPixmap* pixmap) {
  if (pixmap == nullptr) return "none";
  const std::vector<std::uint8_t> bytes = picture_tests::PixelBytes(*pixmap);
  const uLong crc = crc32(crc32(0, nullptr, 0), bytes.data(), static_cast<uInt>(bytes.size()));
  char text[96];
  std::snprintf(text, sizeof text, "%dx%d %s crc32:%08lx", pixmap->Width(), pixmap->Height(),
                FormatName(pixmap->Format()), static_cast<unsigned long>(crc));
  return text;
}

long StatusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
  }
  return -1;
}

// Sets the peak resident size (VmHWM) back to the current one.
bool ResetPeakRss() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return clear.good();
}

using testing_support::Watchdog;

class PictureCorpus : public testing::TestWithParam<CorpusCase> {
 protected:
  void SetUp() override { platform::RegisterDefaultPictureReaders(); }
};

TEST_P(PictureCorpus, EndsAsTheManifestSays) {
  const CorpusCase& c = GetParam();
  const fs::path path = CorpusDir() / "files" / c.file;
  ASSERT_TRUE(fs::is_regular_file(path)) << path;
  SCOPED_TRACE(c.what);

  ASSERT_TRUE(ResetPeakRss());
  const long rss_before = StatusKiB("VmRSS");
  std::shared_ptr<platform::TPixmap> pixmap;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const auto start = std::chrono::steady_clock::now();
  {
    const Watchdog watchdog(60);
    EXPECT_NO_THROW(pixmap = platform::LoadPixmap(path.string()));
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  const long peak_growth = StatusKiB("VmHWM") - rss_before;
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();

  EXPECT_EQ(Outcome(pixmap.get()), c.expected);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "");
  EXPECT_LT(elapsed, kMaxTime);
  EXPECT_LT(peak_growth, kMaxPeakGrowthKiB) << "KiB above the resident size before the load";
}

std::string CaseName(const testing::TestParamInfo<CorpusCase>& info) {
  std::string name = info.param.file;
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Files, PictureCorpus, testing::ValuesIn(ReadManifest()), CaseName);

// A file nobody listed would never be checked; a listed file that is gone
// would pass as an empty parameter list.
TEST(PictureCorpusManifest, ListsEveryFileOnceAndNothingElse) {
  const std::vector<CorpusCase> cases = ReadManifest();
  ASSERT_FALSE(cases.empty());
  std::set<std::string> listed;
  for (const CorpusCase& c : cases) {
    EXPECT_TRUE(listed.insert(c.file).second) << "listed twice: " << c.file;
    EXPECT_TRUE(c.expected == "none" || c.expected.find(" crc32:") != std::string::npos)
        << c.file << ": " << c.expected;
  }
  std::set<std::string> present;
  for (const auto& entry : fs::directory_iterator(CorpusDir() / "files")) present.insert(entry.path().filename());
  EXPECT_EQ(listed, present);
}

}  // namespace
