// The loader's limits: what it reads (regular files inside the assets folder, 16 MiB at most,
// never waiting on a pipe or a device), what it parses (text without NULs, nothing after the
// document, bounded nesting), and what it prints (escaped names, short excerpts).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/content/loader.h"
#include "platform/content/test_types.h"
#include "test_support.h"

using namespace tarmac;

namespace {

namespace fs = std::filesystem;

// Joins the problems into one text, used both to search for a message and to show what was found
// when a test fails.
std::string All(const ContentReport& r) {
  std::string s;
  for (auto& p : r.problems) s += p.ToString() + "\n";
  return s;
}

// An assets folder of its own per test, with a scene naming the asset "thing".
class ContentFilesTest : public ::testing::Test {
 protected:
  ContentFilesTest() {
    // mkdtemp writes the unique name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/tarmac-content-XXXXXX";
    top = mkdtemp(pattern);
    // The assets folder lies one level below top, which leaves room for files outside it that the
    // destructor still cleans up.
    root = top + "/assets";
    fs::create_directories(root + "/scenes");
    Write(root + "/scenes/uses.scene.json",
          R"({"objects": [{"name": "A", "components": [{"type": "ContentProbe", "fields": {"channel": {"asset": "thing"}}}]}]})");
  }
  // remove_all deletes links themselves and does not follow them, so the link to a device does no
  // harm here.
  ~ContentFilesTest() override { fs::remove_all(top); }

  static void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  // Builds a new loader for every check, so no result for "thing" can carry over from one case to
  // the next.
  ContentReport CheckScene() { return ContentLoader(root).Validate(root + "/scenes/uses.scene.json"); }

  std::string top, root;
};

TEST_F(ContentFilesTest, AnAssetThatIsNoRegularFileInsideTheFolderIsAProblemNeverAHangOrACrash) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "no pipes, devices or links to outside files in the browser's file system";
#else
  const std::string asset = root + "/thing.asset.json";
  const std::string outside = top + "/outside.asset.json";
  Write(outside, R"({"type": "ContentChannel"})");
  struct Case {
    const char* what;
    // ASSERT macros return from the enclosing function, which must return void; inside such a
    // lambda they end only the lambda, and the loop goes on.
    std::function<void()> make;
    std::string expected;
  };
  const Case cases[] = {
      {"a link to a device", [&] { fs::create_symlink("/dev/zero", asset); }, asset + " leads outside the assets folder (to /dev/zero)"},
      {"a pipe", [&] { ASSERT_EQ(mkfifo(asset.c_str(), 0600), 0); }, asset + " is a pipe, not a file"},
      {"a folder", [&] { fs::create_directories(asset); }, asset + " is a folder, not a file"},
      {"a link to a file outside", [&] { fs::create_symlink(outside, asset); },
       asset + " leads outside the assets folder (to " + fs::canonical(outside).string() + ")"},
      {"a file over 16 MiB", [&] { Write(asset, R"({"type": "ContentChannel"})"); fs::resize_file(asset, (16u << 20) + 1); },
       asset + " has 16777217 bytes; a content file has at most 16777216 (16 MiB)"},
  };
  for (const Case& c : cases) {
    // Creating a link or a pipe fails if the name is taken, so whatever the last case left has to
    // go first. remove_all handles files, folders and links, and accepts that nothing is there the
    // first time.
    fs::remove_all(asset);
    c.make();
    ContentReport r = CheckScene();
    EXPECT_NE(All(r).find("asset 'thing' cannot be used: " + c.expected), std::string::npos) << c.what << ":\n" << All(r);
  }
  // A link that stays inside the folder is followed.
  fs::remove_all(asset);
  fs::create_directories(root + "/real");
  Write(root + "/real/thing.asset.json", R"({"type": "ContentChannel"})");
  // The relative target is resolved from the folder the link is in, so it leads to real/ under the
  // assets folder.
  fs::create_symlink("real/thing.asset.json", asset);
  EXPECT_TRUE(CheckScene().ok()) << All(CheckScene());
#endif
}

TEST_F(ContentFilesTest, TheFileBeingCheckedIsReadWithTheSameLimits) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "no pipes in the browser's file system";
#else
  const std::string pipe = root + "/scenes/pipe.scene.json";
  // Opening a pipe for reading waits until someone writes. The loader therefore has to look at the
  // kind of file before it opens it, and a mistake there would show as a hanging test.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_NE(All(ContentLoader(root).Validate(pipe)).find(pipe + " is a pipe, not a file"), std::string::npos);
  Engine engine;
  ContentLoader loader(root);
  Log::SetConsoleEnabled(false);
  // Loading words the same refusal with the scene's name in front, whereas validating names just
  // the path.
  ContentReport r = loader.LoadScene("pipe", engine.CreateScene("pipe"));
  EXPECT_NE(All(r).find("scene 'pipe' cannot be loaded: " + pipe + " is a pipe, not a file"), std::string::npos) << All(r);
#endif
}

TEST_F(ContentFilesTest, ReadFromDiskRefusesWhatIsNoRegularFileOfAtMost16MiB) {
#ifndef __EMSCRIPTEN__
  EXPECT_FALSE(ContentLoader::ReadFromDisk("/dev/zero"));
#endif
  EXPECT_FALSE(ContentLoader::ReadFromDisk(root));
  const std::string big = root + "/big.asset.json";
  Write(big, "{}");
  // Growing the file fills it with zero bytes. ReadFromDisk still returns it, so it judges kind
  // and size only; NULs are caught later, when the text is checked.
  fs::resize_file(big, ContentLoader::kMaxFileBytes);
  EXPECT_TRUE(ContentLoader::ReadFromDisk(big)) << "exactly 16 MiB is fine";
  fs::resize_file(big, ContentLoader::kMaxFileBytes + 1);
  EXPECT_FALSE(ContentLoader::ReadFromDisk(big));
}

class ContentTextTest : public ::testing::Test {
 protected:
  ContentReport Check(std::string_view text) { return loader.ValidateText(text, "mem/scenes/t.scene.json", ContentKind::Scene); }
  ContentLoader loader{"mem"};
};

TEST_F(ContentTextTest, ANulAnywhereIsAProblemWithItsLineAndColumn) {
  using namespace std::string_literals;
  // The s suffix keeps the full length of each literal, where a plain C string would end at the
  // NUL. The cases put it after the document, between tokens and inside a string.
  for (const std::string& text : {"{\"objects\": []}\n\0 garbage {"s, "{\"objects\":\n [\0]}"s, "{\"objects\": [{\"name\": \"a\0b\"}]}"s}) {
    ContentReport r = Check(text);
    ASSERT_EQ(r.problems.size(), 1u) << All(r);
    size_t nul = text.find('\0');
    size_t lineStart = text.rfind('\n', nul);
    int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(nul), '\n'));
    int column = static_cast<int>(nul - (lineStart == std::string::npos ? 0 : lineStart + 1)) + 1;
    EXPECT_EQ(r.problems[0].line, line);
    EXPECT_EQ(r.problems[0].column, column);
    EXPECT_NE(r.problems[0].message.find("a NUL byte"), std::string::npos) << All(r);
  }
  EXPECT_FALSE(Check("{\"objects\": []} garbage").ok()) << "nothing but whitespace and comments after the document";
  EXPECT_TRUE(Check("{\"objects\": []} // fine\n/* also fine */ \n").ok());
}

TEST_F(ContentTextTest, NamesAndStringsAreEscapedWhereverTheyArePrinted) {
  // A NUL inside a key, an escape sequence in a name, a line break in a type name.
  ContentReport r = Check(R"({"objects": [{"name": "red\u001b[31m", "ke\u0000y": 1,
                              "components": [{"type": "Bad\nType"}]}]})");
  // The text is a raw string, so the escapes reach the parser as written and are decoded there. It
  // holds no real NUL byte and passes the check of the previous test; the control characters exist
  // only in the parsed names.
  ASSERT_EQ(r.problems.size(), 2u) << All(r);
  std::string key = r.problems[0].ToString();
  EXPECT_NE(key.find("unknown key 'ke\\u0000y'"), std::string::npos) << key;
  EXPECT_NE(key.find("red\\u001b[31m"), std::string::npos) << "the object's path, escaped: " << key;
  EXPECT_NE(key.find("(an object has: name"), std::string::npos) << "nothing cut short after the NUL: " << key;
  std::string type = r.problems[1].ToString();
  EXPECT_NE(type.find("'Bad\\u000aType'"), std::string::npos) << type;
  // The loop variable is unsigned so that bytes of 0x80 and above do not compare as negative
  // numbers.
  for (const auto& p : r.problems)
    for (unsigned char c : p.ToString()) EXPECT_GE(c, 0x20) << p.ToString();
}

TEST_F(ContentTextTest, DeepValuesAreAProblemNotAStackOverflow) {
  // 100,000 levels: the file is refused before it is parsed.
  std::string deep = R"({"objects": [{"name": "A", "components": [{"type": "ContentProbe", "fields": {"speed": )";
  // The text before the value opens six levels and the "}}]}]}" after it closes them again, so
  // only the depth of the brackets between them varies.
  std::string open(100000, '['), close(100000, ']');
  ContentReport r = Check(deep + open + close + "}}]}]}");
  ASSERT_EQ(r.problems.size(), 1u) << All(r).substr(0, 500);
  EXPECT_NE(r.problems[0].message.find("lists and objects nest more than 256 levels deep"), std::string::npos);
  EXPECT_EQ(r.problems[0].line, 1);
  // 100 levels fit in a file, not in a field's value.
  r = Check(deep + std::string(100, '[') + std::string(100, ']') + "}}]}]}");
  ASSERT_EQ(r.problems.size(), 1u) << All(r);
  EXPECT_EQ(r.problems[0].field, "ContentProbe.speed");
  EXPECT_NE(r.problems[0].message.find("the value nests lists and objects more than 64 levels deep"), std::string::npos)
      << All(r);
  // 60 levels are a value of the wrong kind, quoted in a short excerpt.
  r = Check(deep + std::string(60, '[') + std::string(60, ']') + "}}]}]}");
  ASSERT_EQ(r.problems.size(), 1u) << All(r);
  EXPECT_NE(r.problems[0].message.find("expected a number, got a list"), std::string::npos) << All(r);
}

TEST_F(ContentTextTest, ProblemsQuoteAShortExcerptOfWhatTheyName) {
  const std::string huge(100000, 'x');
  ContentReport r = Check(R"({"objects": [{"name": ")" + huge + R"(", "components": [{"type": "ContentProbe", "fields": {"speed": {"k": ")" +
                          huge + R"("}, "count": ")" + huge + R"(", ")" + huge + R"(": 1}}]}]})");
  // One problem each for the object given as speed, the string given as count and the unknown key.
  // All sit in an object with a name of 100,000 characters, so the path has to be shortened as
  // well as the quoted value.
  ASSERT_EQ(r.problems.size(), 3u) << All(r).substr(0, 1000);
  for (const auto& p : r.problems) EXPECT_LT(p.ToString().size(), 400u) << p.ToString().substr(0, 400);
}

}  // namespace
