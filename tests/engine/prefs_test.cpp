/*
 * Checks a global store of int and string settings kept in prefs.json, from typed reads and
 * defaults to damaged files and failed writes. Each test works in a temporary folder of its own,
 * opens the store there, changes values and then either reopens it to read them back from disk or
 * looks at the files directly. Log lines are captured, so tests can check what was reported and
 * how often. The store and the time source are global, so the fixture closes the one and resets
 * the other after each test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "support/log_capture.h"
#include "engine/prefs.h"
#include "engine/time.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are, so contents can be compared exactly. A file that can't
// be opened reads as an empty string.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces any earlier content. The stream closes on return, so the text is in the file before the
// store is opened.
void spit(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

std::set<std::string> filesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

class PrefsTest : public ::testing::Test {
protected:
    fs::path dir;
    LogLines logs;  // quiet, and every line kept
    // A reference to the member above, so it has to be declared after it.
    std::vector<std::string>& log = logs.lines;
    ManualClock clock;

    void SetUp() override {
        // mkdtemp replaces the six X's in place, so it needs a writable buffer; tmpl then holds
        // the real folder name.
        std::string tmpl = (fs::temp_directory_path() / "km_prefs_XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        Time::reset(&clock);
    }
    // The store is closed while its folder still exists, and Time lets go of the clock before that
    // member is destroyed. The error code overload keeps a failed removal from throwing.
    void TearDown() override {
        Prefs::close();
        Time::reset(nullptr);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path file() const { return dir / "prefs.json"; }
    void open() { Prefs::open(dir.string()); }
    // Makes later reads come from the file rather than from values still in memory.
    void reopen() {
        Prefs::close();
        open();
    }
    bool logged(const std::string& part) const {
        for (auto& l : log)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

}  // namespace

TEST_F(PrefsTest, MissingKeysAndValuesOfTheOtherTypeReadTheDefault) {
    open();
    Prefs::setInt("count", 5);
    Prefs::setString("name", "5");
    Prefs::setInt("zero", 0);
    struct Case {
        const char* key;
        int asInt;
        const char* asString;
    };
    // The default -1 differs from each stored number, so the "zero" row shows that a stored 0 is
    // not taken for a missing key.
    const Case cases[] = {
        {"count", 5, "def"},   // int: getString is the default, not "5"
        {"name", -1, "5"},     // string: getInt is the default, not 5
        {"zero", 0, "def"},
        {"absent", -1, "def"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Prefs::getInt(c.key, -1), c.asInt);
        EXPECT_EQ(Prefs::getString(c.key, "def"), c.asString);
    }
    EXPECT_EQ(Prefs::getInt("absent"), 0);
    EXPECT_EQ(Prefs::getString("absent"), "");
    EXPECT_TRUE(Prefs::has("name"));
    EXPECT_FALSE(Prefs::has("absent"));

    // A key changes type when set with the other one.
    Prefs::setString("count", "many");
    EXPECT_EQ(Prefs::getInt("count", -1), -1);
    EXPECT_EQ(Prefs::getString("count"), "many");
}

TEST_F(PrefsTest, KoreanKeysAndAwkwardValuesSurviveTheFile) {
    open();
    Prefs::setString("닉네임", "전차장 \"호랑이\"\n\\끝");
    Prefs::setInt("스테이지", 7);
    // Both ends of the int range must come back without overflow or rounding.
    Prefs::setInt("min", INT_MIN);
    Prefs::setInt("max", INT_MAX);
    Prefs::setString("", "empty key");
    Prefs::setString("gone", "x");
    Prefs::remove("gone");
    reopen();
    EXPECT_EQ(Prefs::getString("닉네임"), "전차장 \"호랑이\"\n\\끝");
    EXPECT_EQ(Prefs::getInt("스테이지"), 7);
    EXPECT_EQ(Prefs::getInt("min"), INT_MIN);
    EXPECT_EQ(Prefs::getInt("max"), INT_MAX);
    EXPECT_EQ(Prefs::getString(""), "empty key");
    EXPECT_FALSE(Prefs::has("gone"));
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(log.empty()) << log.front();
    // Readable as written, not as escapes.
    EXPECT_NE(slurp(file()).find("닉네임"), std::string::npos);

    Prefs::clearAll();
    // Reopening shows that the clearing reached the file and not only the values in memory.
    reopen();
    EXPECT_FALSE(Prefs::has("스테이지"));
}

TEST_F(PrefsTest, BrokenFileIsMovedAsideAndNotOverwrittenUntilAValueIsSet) {
    // Damage anywhere rejects the whole file, even where part of it could be read: wrong types, a
    // fraction, a number too large for int, an unknown section, bytes that are not UTF-8. One
    // entry has "a" as both int and string, which breaks the rule that a key has one type.
    const char* broken[] = {
        "",
        "{\"ints\": {\"a\": 1",
        "[1, 2]",
        "{\"ints\": {\"a\": \"one\"}}",
        "{\"ints\": {\"a\": 1.5}}",
        "{\"ints\": {\"a\": 99999999999}}",
        "{\"strings\": {\"a\": 3}}",
        "{\"ints\": [1]}",
        "{\"ints\": {\"a\": 1}, \"strings\": {\"a\": \"b\"}}",
        "{\"settings\": {}}",
        "\xff\xfe{}",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        // Cleared each round so that a message left from the round before can't satisfy the check.
        log.clear();
        spit(file(), text);
        open();
        EXPECT_FALSE(Prefs::has("a"));
        EXPECT_TRUE(logged(file().string())) << "the message names the file";
        EXPECT_EQ(slurp(dir / "prefs.json.bad"), text);
        Prefs::close();
        EXPECT_FALSE(fs::exists(file())) << "an untouched store writes nothing";
        // Frees the name for the next round; otherwise the next broken file would be kept as
        // prefs.json.bad2.
        fs::remove(dir / "prefs.json.bad");
    }

    // A second broken file does not replace the first one kept.
    spit(file(), "first");
    open();
    Prefs::close();
    spit(file(), "second");
    open();
    EXPECT_EQ(slurp(dir / "prefs.json.bad"), "first");
    EXPECT_EQ(slurp(dir / "prefs.json.bad2"), "second");
    Prefs::setInt("a", 1);
    reopen();
    EXPECT_EQ(Prefs::getInt("a"), 1);
    EXPECT_EQ(slurp(dir / "prefs.json.bad"), "first");
}

// A file far larger than any settings is set aside unread, like a damaged one.
TEST_F(PrefsTest, AFileOverTheSizeLimitIsMovedAsideUnread) {
    // Well-formed JSON apart from its length, so only the size limit can reject it.
    std::string big = "{\"ints\": {\"a\": 1}, \"strings\": {\"b\": \"" + std::string((1 << 20) + 1, 'x') + "\"}}";
    spit(file(), big);
    open();
    EXPECT_FALSE(Prefs::has("a"));
    EXPECT_TRUE(logged("larger than"));
    EXPECT_EQ(fs::file_size(dir / "prefs.json.bad"), big.size());
    // Just under the limit still reads.
    Prefs::close();
    fs::remove(dir / "prefs.json.bad");
    std::string fits = "{\"ints\": {\"a\": 1}, \"strings\": {\"b\": \"\"}}";
    // Three characters from the end is just inside the closing quote of the empty string, so the
    // padding becomes the value of "b". It brings the file to exactly 1 << 20 bytes, a size that
    // is still accepted.
    fits.insert(fits.size() - 3, std::string((1 << 20) - fits.size(), 'x'));
    spit(file(), fits);
    open();
    EXPECT_EQ(Prefs::getInt("a"), 1);
}

TEST_F(PrefsTest, SaveReplacesTheFileAndLeavesNoTemporaryBehind) {
    open();
    Prefs::setInt("a", 1);
    ASSERT_TRUE(Prefs::save());
    Prefs::setInt("a", 2);
    ASSERT_TRUE(Prefs::save());
    // Comparing the whole folder catches any leftover file, whatever its name.
    EXPECT_EQ(filesIn(dir), std::set<std::string>{"prefs.json"});
    reopen();
    EXPECT_EQ(Prefs::getInt("a"), 2);
}

TEST_F(PrefsTest, SaveIfChangedWritesOnlyAfterAChange) {
    open();
    Prefs::saveIfChanged();
    EXPECT_FALSE(fs::exists(file()));

    Prefs::setInt("a", 1);
    Prefs::saveIfChanged();
    ASSERT_TRUE(fs::exists(file()));

    // With the file gone, only a write would bring it back.
    fs::remove(file());
    // The earlier save left nothing pending, so neither this call nor setting the same value again
    // counts as a change. The new key "s" does, and brings the file back.
    Prefs::saveIfChanged();
    Prefs::setInt("a", 1);  // same value: no change
    Prefs::setString("s", "x");
    Prefs::saveIfChanged();
    ASSERT_TRUE(fs::exists(file()));
    fs::remove(file());
    Prefs::setString("s", "x");
    // Removing a key that isn't there is no change either, while removing "s" below is one.
    Prefs::remove("absent");
    Prefs::saveIfChanged();
    EXPECT_FALSE(fs::exists(file()));

    Prefs::remove("s");
    Prefs::saveIfChanged();
    EXPECT_TRUE(fs::exists(file()));
}

TEST_F(PrefsTest, FailedWriteIsReportedAndRetriedOnceASecond) {
    const fs::path missing = dir / "not yet";
    // The folder doesn't exist yet. Opening there logs nothing; the first line comes from the
    // failed save, and it names the temporary file that is written first.
    Prefs::open(missing.string());
    Prefs::setInt("a", 1);
    EXPECT_FALSE(Prefs::save());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find((missing / "prefs.json.tmp").string()), std::string::npos) << log[0];

    fs::create_directory(missing);
    // Half a second after the failure is too early for another try; the further 0.6 s makes 1.1 s,
    // past the one second wait. beginFrame is what makes Time notice the moved clock.
    clock.advance(0.5);
    Time::beginFrame();
    Prefs::saveIfChanged();
    EXPECT_FALSE(fs::exists(missing / "prefs.json")) << "retried too soon";
    clock.advance(0.6);
    Time::beginFrame();
    Prefs::saveIfChanged();
    EXPECT_TRUE(fs::exists(missing / "prefs.json"));
    EXPECT_EQ(log.size(), 2u);  // the failure once, then that it saved
}

TEST_F(PrefsTest, InvalidUtf8IsRefusedSoTheFileStaysWritable) {
    open();
    // A lead byte without its continuation, a byte that UTF-8 never uses, and a broken three-byte
    // sequence inside a value. Keys and values are both checked, and each refusal leaves the store
    // unchanged and logs one line.
    Prefs::setString("\xc3", "value");
    Prefs::setInt("\xff", 1);
    Prefs::setString("ok", "bad \xe0\x80 value");
    EXPECT_FALSE(Prefs::has("\xc3"));
    EXPECT_FALSE(Prefs::has("\xff"));
    EXPECT_FALSE(Prefs::has("ok"));
    EXPECT_EQ(log.size(), 3u);
    // The key "ok" was refused only for its value, so it can still be set, and the save goes
    // through.
    Prefs::setString("ok", "fine");
    EXPECT_TRUE(Prefs::save());
}
