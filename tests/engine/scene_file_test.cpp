/*
 * Checks that scene XML becomes a tree of objects with filled components, that faulty XML is
 * reported with its place and cause, and that the scene manager swaps scenes only when it may. The
 * reading tests pass text straight to the reader and inspect the resulting roots or the report.
 * Tests that need files write them to a scratch data folder, which replaces the global one while
 * the test runs. The manager tests then load those files by scene name, at once, step by step or
 * in the middle of a frame, and look at which scene is current.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/resources.h"
#include "engine/scene_file.h"
#include "engine/scene_manager.h"
#include "engine/time.h"

using namespace eng;

namespace {

struct Sample : Component<Sample> {
    static constexpr const char* kType = "TestSample";
    int count = 0;
    float speed = 1;
    bool on = false;
    std::string label;
    Vec3 where{};
    Object* target = nullptr;
    // Each read passes the member's present value as the fallback, so an attribute left out keeps
    // its initialiser. The reference is handed over as the address of target, because the object
    // it names may come later in the text; it can only be filled once the tree is built.
    void load(const Fields& f, SceneLoadContext& ctx) override {
        count = f.integer("count", count);
        speed = f.number("speed", speed);
        on = f.flag("on", on);
        label = f.str("label", label);
        where = f.vec3("where", where);
        ctx.refObject(host(), f.str("target"), target);
    }
};

struct Registered {
    Registered() { ComponentRegistry::add<Sample>(); }
};
// Constructed before main runs, so the component's tag is known to the reader before the first
// test starts.
Registered g_registered;

bool read(const std::string& text, SceneData& out, LoadReport& report) {
    return readSceneText(text, "test.xml", out, report);
}

// A scratch data folder for files the loader reads through Resources.
struct DataDir {
    std::filesystem::path dir;
    std::string old;
    // The process id keeps two test runs on one machine apart. The scenes folder is made here
    // because opening a file for writing does not create its parent folders. The previous data
    // folder is saved before it is replaced, so the destructor can put it back.
    DataDir() {
        dir = std::filesystem::temp_directory_path() / ("km_scene_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "scenes");
        old = Resources::dataDir();
        Resources::setDataDir(dir.string());
    }
    ~DataDir() {
        Resources::setDataDir(old);
        std::filesystem::remove_all(dir);
    }
    void write(const std::string& rel, const std::string& text) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the loader can read the whole file straight after.
        std::ofstream(dir / rel, std::ios::binary) << text;
    }
};

}  // namespace

TEST(SceneFile, BuildsTreeWithFieldsAndResolvesReferences) {
    SceneData data;
    LoadReport report;
    // The references cover the path forms: "./" starts at the component's own object, "../" at its
    // parent, "." is the object itself, and a bare path starts at a root's name. The first one
    // points forward to a child not yet read at that point.
    const char* text = R"(<scene name="QZ">
  <object name="전체오브젝트" active="false" tag="root" pos="1 2 3" rot="90" scale="2 2">
    <TestSample count="5" speed="0.5" on="true" label="세계 구축중 입니다...." where="4 5" target="./로드게임 / 로딩게이지"/>
    <object name="로드게임">
      <object name="로딩게이지"><TestSample target="../형제"/></object>
      <object name="형제"><TestSample target="."/></object>
    </object>
  </object>
  <object name="두번째"><TestSample target="전체오브젝트 / 로드게임"/></object>
</scene>)";
    ASSERT_TRUE(read(text, data, report)) << report.text();
    EXPECT_EQ(data.name, "QZ");
    ASSERT_EQ(data.roots.size(), 2u);
    Object* root = data.roots[0].get();
    EXPECT_FALSE(root->activeSelf());
    EXPECT_EQ(root->tag, "root");
    EXPECT_EQ(root->localPosition(), (Vec3{1, 2, 3}));
    EXPECT_FLOAT_EQ(root->localRotation(), 90);
    // Two numbers are enough for a vector. The missing z becomes 1 for a scale, so the object is
    // not flattened, but 0 for a field such as where below.
    EXPECT_EQ(root->localScale(), (Vec3{2, 2, 1}));
    auto* s = root->get<Sample>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->count, 5);
    EXPECT_FLOAT_EQ(s->speed, 0.5f);
    EXPECT_TRUE(s->on);
    EXPECT_EQ(s->label, "세계 구축중 입니다....");
    EXPECT_EQ(s->where, (Vec3{4, 5, 0}));
    Object* gauge = root->find("로드게임 / 로딩게이지");
    Object* sibling = root->find("로드게임 / 형제");
    EXPECT_EQ(s->target, gauge);
    EXPECT_EQ(gauge->get<Sample>()->target, sibling);
    EXPECT_EQ(sibling->get<Sample>()->target, sibling);
    // The path starts from the other root, so lookup spans the whole scene and not just the
    // component's own tree.
    EXPECT_EQ(data.roots[1]->get<Sample>()->target, root->find("로드게임"));
}

TEST(SceneFile, FaultsAreReportedWithFileLineAndWhat) {
    struct Case { const char* text; const char* expect; };
    const Case cases[] = {
        {"<scene><object name=\"a\"", "test.xml:1: malformed XML"},
        {"<objects/>", "the top element must be <scene>"},
        {"<scene>\n<object name=\"a\">\n<NoSuchThing/>\n</object></scene>", "test.xml:3: unknown component <NoSuchThing> on \"a\""},
        {"<scene>\n<object name=\"a\"><TestSample count=\"many\"/></object></scene>", "test.xml:2: <TestSample> count: \"many\" is not a whole number"},
        {"<scene><object name=\"a\" pos=\"1\"/></scene>", "pos: \"1\" is not two or three numbers"},
        {"<scene><object name=\"a\" colour=\"red\"/></scene>", "unknown attribute \"colour\""},
        {"<scene><object/></scene>", "<object> without a name"},
        {"<scene><object name=\"a\"><TestSample target=\"a / nowhere\"/></object></scene>", "reference \"a / nowhere\" from \"a\" names no object"},
        {"<scene><TestSample/></scene>", "<TestSample> outside an object"},
        {"<scene><object name=\"a\"><TestSample on=\"maybe\"/></object></scene>", "\"maybe\" is not true or false"},
    };
    // Data and report are fresh for each case; otherwise the text of an earlier fault could
    // satisfy a later search.
    for (auto& c : cases) {
        SceneData data;
        LoadReport report;
        EXPECT_FALSE(read(c.text, data, report)) << c.text;
        EXPECT_NE(report.text().find(c.expect), std::string::npos) << "got: " << report.text() << "\nwanted: " << c.expect;
    }
}

TEST(SceneFile, IncludesInsertObjectsAndReportTheirOwnFile) {
    DataDir d;
    d.write("scenes/part.xml", "<scene>\n<object name=\"맵1\"><TestSample target=\"root / 기지\"/></object></scene>");
    d.write("scenes/bad.xml", "<scene>\n\n<object name=\"x\"><Nope/></object></scene>");
    d.write("scenes/loop.xml", "<scene><include file=\"scenes/loop.xml\"/></scene>");
    {
        SceneData data;
        LoadReport report;
        // The included object refers to one written after the include in the outer text, so
        // references must be resolved over the combined tree, not file by file.
        ASSERT_TRUE(read("<scene><object name=\"root\"><include file=\"scenes/part.xml\"/><object name=\"기지\"/></object></scene>", data, report)) << report.text();
        Object* map = data.roots[0]->find("맵1");
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(data.roots[0]->child(0), map);  // in place of the include
        EXPECT_EQ(map->get<Sample>()->target, data.roots[0]->find("기지"));
    }
    {
        SceneData data;
        LoadReport report;
        EXPECT_FALSE(read("<scene><object name=\"root\"><include file=\"scenes/bad.xml\"/></object></scene>", data, report));
        EXPECT_NE(report.text().find("bad.xml:3: unknown component <Nope>"), std::string::npos) << report.text();
    }
    {
        SceneData data;
        LoadReport report;
        EXPECT_FALSE(read("<scene><include file=\"scenes/missing.xml\"/></scene>", data, report));
        EXPECT_NE(report.text().find("missing.xml"), std::string::npos) << report.text();
    }
    {
        SceneData data;
        LoadReport report;
        // The file includes itself, so without a depth limit this read would not end.
        EXPECT_FALSE(read("<scene><include file=\"scenes/loop.xml\"/></scene>", data, report));
        EXPECT_NE(report.text().find("nested too deeply"), std::string::npos) << report.text();
    }
}

TEST(SceneManagerLoad, AsyncLoadHoldsActivationAndReplacesTheScene) {
    DataDir d;
    d.write("scenes/A.xml", "<scene name=\"A\"><object name=\"a\"/></scene>");
    d.write("scenes/B.xml", "<scene name=\"B\"><object name=\"b\"/></scene>");
    ManualClock clock;
    Time::reset(&clock);
    SceneManager sm;
    ASSERT_TRUE(sm.load("A"));
    auto op = sm.loadAsync("B");
    // Cleared before the first advance, so the load has no chance to activate on its own.
    op->allowSceneActivation = false;
    // Five advances leave the finished read parked at 0.9, with the old scene still current. Once
    // activation is allowed, a single advance swaps the scenes.
    for (int i = 0; i < 5; ++i) sm.advance();
    EXPECT_FALSE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_EQ(sm.current()->name(), "A");
    op->allowSceneActivation = true;
    sm.advance();
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(sm.current()->name(), "B");
    EXPECT_NE(sm.current()->findRoot("b"), nullptr);
}

TEST(SceneManagerLoad, MissingOrBrokenSceneKeepsTheCurrentOneAndSaysWhy) {
    DataDir d;
    d.write("scenes/A.xml", "<scene name=\"A\"><object name=\"a\"/></scene>");
    d.write("scenes/Broken.xml", "<scene name=\"Broken\"><object name=\"a\">");
    SceneManager sm;
    ASSERT_TRUE(sm.load("A"));
    std::string err;
    EXPECT_FALSE(sm.load("Broken", &err));
    EXPECT_NE(err.find("Broken.xml:1: malformed XML"), std::string::npos) << err;
    EXPECT_FALSE(sm.load("Nowhere", &err));
    EXPECT_NE(err.find("Nowhere.xml"), std::string::npos) << err;
    EXPECT_EQ(sm.current()->name(), "A");
    auto op = sm.loadAsync("Nowhere");
    sm.advance();
    // A failed load also counts as done, so code that waits for isDone does not wait forever; it
    // has to ask failed as well.
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    EXPECT_EQ(sm.current()->name(), "A");
}

TEST(SceneManagerLoad, ALoadDuringAFrameWaitsForTheFrameToEnd) {
    DataDir d;
    d.write("scenes/A.xml", "<scene name=\"A\"><object name=\"a\"/></scene>");
    d.write("scenes/B.xml", "<scene name=\"B\"><object name=\"b\"/></scene>");
    SceneManager sm;
    ASSERT_TRUE(sm.load("A"));
    Scene* a = sm.current();
    sm.setInFrame(true);
    EXPECT_TRUE(sm.load("B"));             // read and checked now ...
    EXPECT_EQ(sm.current(), a);            // ... but the running frame keeps its scene
    std::string err;
    EXPECT_FALSE(sm.load("Nowhere", &err));  // a bad one still fails at once
    // Leaving the frame performs the pending swap. The failed load of Nowhere in between did not
    // cancel B. The pointer a must not be used from here on, since its scene has been replaced.
    sm.setInFrame(false);
    ASSERT_NE(sm.current(), nullptr);
    EXPECT_EQ(sm.current()->name(), "B");
}
