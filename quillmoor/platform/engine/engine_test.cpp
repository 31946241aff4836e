/*
 * Drives whole engine runs through a fixture and checks what shows from outside: hook traces,
 * clock values, stored files and Java calls. Probe components append their hooks to one string,
 * which Trace() hands over and empties, so an expectation covers only what happened since the last
 * call. Step, StepFrames and RunFor move the clock by set amounts, which makes frame counts and
 * delays exact. Restart ends one engine and makes another from the current Options, and so
 * exercises shutdown hooks and saved state.
 */
#include "quillmoor/platform/engine/engine.h"

#include <cmath>

#include "quillmoor/platform/base/files.h"
#include "quillmoor/platform/engine/frames.h"
#include "quillmoor/platform/engine/preferences.h"
#include "quillmoor/platform/engine/resources.h"
#include "quillmoor/platform/engine/scene.h"
#include "testing/platform/engine_fixture.h"
#include "testing/platform/file_fault.h"

namespace quillmoor {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

// Writes "<object>.<hook> " to a shared trace.
class Probe : public Component {
 public:
  // Note is also the message receiver, so a ping with the text "hello" is traced as "agent.hello".
  explicit Probe(std::string& trace) : _trace(trace) { Receive("ping", &Probe::Note); }
  std::function<void()> InUpdate = [] {};

 private:
  void Note(const std::string& hook) { _trace += Object().Name() + "." + hook + " "; }
  void OnCreate() override { Note("create"); }
  void OnEnable() override { Note("enable"); }
  void OnStart() override { Note("start"); }
  void OnUpdate() override { Note("update"), InUpdate(); }
  void OnLateUpdate() override { Note("late"); }
  void OnQuit() override { Note("quit"); }
  void OnDisable() override { Note("disable"); }
  void OnDestroy() override { Note("destroy"); }

  std::string& _trace;
};

class EngineTest : public test::EngineFixture {
 protected:
  // Ends the engine while _trace still exists: the quit, disable and destroy hooks write to it,
  // and the base destructor runs only after this class's members are gone.
  ~EngineTest() override { Running.reset(); }

  Probe& Make(std::string name, SceneObject* parent = nullptr, bool active = true) {
    return SceneObject::Create(std::move(name), parent, active).AddComponent<Probe>(_trace);
  }
  std::string Trace() { return std::exchange(_trace, {}); }

  std::string _trace;
};

TEST_F(EngineTest, TakesABranchThroughItsLifeAndDestroysItAtTheEndOfTheFrame) {
  auto& parent = Make("a", nullptr, false);
  const Weak child(&Make("b", &parent.Object()));
  EXPECT_EQ(Trace(), "");
  parent.Object().SetActive(true);
  EXPECT_EQ(Trace(), "a.create b.create a.enable b.enable ");

  // Destroy() waits for the end of the frame, so both objects still get their late updates.
  parent.InUpdate = [&] { parent.Object().Destroy(); };
  Step();
  EXPECT_EQ(Trace(), "a.start b.start a.update b.update a.late b.late a.disable b.disable a.destroy b.destroy ");
  EXPECT_FALSE(child);
  EXPECT_THROW(child->Destroy(), Error);
  EXPECT_TRUE(Scene::Roots().empty());
}

TEST_F(EngineTest, GoesOnWhenAHookThrowsOrDestroysWhatIsRunning) {
  auto& first = Make("a");
  auto& second = Make("b");
  Make("c");
  Step();
  Trace();
  // Both objects go within a's own update: b gets no update, a gets no late update, and c runs as
  // usual after the exception is logged.
  first.InUpdate = [&] {
    second.Object().DestroyNow();
    first.DestroyNow();
    throw Error(ErrorKind::General, "broken");
  };
  Step();
  EXPECT_EQ(Trace(), "a.update b.disable b.destroy a.disable a.destroy c.update c.late ");
  EXPECT_TRUE(Log.Contains("broken"));
}

TEST_F(EngineTest, DeliversMessagesAndKeepsMarkedObjectsUntilTheAppQuits) {
  auto& hub = SceneObject::Create("hub");
  hub.KeepAcrossScenes();
  Make("agent", &hub).SetEnabled(false);
  const Weak level(&SceneObject::Create("level"));
  Scene::Load();
  EXPECT_FALSE(level);
  Trace();

  Await(RunOnWorker([] { Scene::PostMessage("hub/agent", "ping", "hello"); }));
  Scene::PostMessage("hub/agent", "pong", "");
  Step();
  EXPECT_EQ(Trace(), "agent.hello ");
  EXPECT_TRUE(Log.Contains("pong to hub/agent has no receiver"));

  // No frame runs between this and the restart, so the trace has no start hook.
  hub.GetComponentInChildren<Probe>()->SetEnabled(true);
  Restart();
  EXPECT_EQ(Trace(), "agent.enable agent.quit agent.disable agent.destroy ");
}

TEST_F(EngineTest, ScalesGameTimeAndCapsALongFrame) {
  int fixedSteps = 0;
  Frames::OnFixedStep().Add([&] { ++fixedSteps; });
  const Weak timed(&SceneObject::Create("toast"));
  timed->Destroy(1s);
  Time::SetScale(0.5f);
  // At half speed 1980 ms give 0.99 s of game time, just short of the toast's second. The next 20
  // ms complete it, and 1 s / 20 ms makes 50 fixed steps.
  RunFor(1980ms);
  EXPECT_TRUE(timed);
  Step();
  EXPECT_FALSE(timed);
  EXPECT_EQ(fixedSteps, 50);

  // The minute is cut to 1/3 s before scaling, and 1/3 * 0.5 = 1/6. Unscaled time takes it whole:
  // 2 + 60 = 62.
  Step(1min);
  EXPECT_FLOAT_EQ(Time::Delta(), 1.0f / 6);
  EXPECT_EQ(Time::Unscaled(), 62);
}

TEST_F(EngineTest, ResumesRoutinesOnTimeAndDropsThoseOfAHiddenOwner) {
  const auto routine = [](Component* owner, std::vector<std::int64_t>* frames) -> Task<> {
    // The list binds all four waits to the owner at once, but a delay counts from its co_await.
    for (const auto& wait : {NextFrame(owner), EndOfFrame(owner), RealDelay(100ms, owner), GameDelay(1s, owner)}) {
      co_await FrameAwaiter(wait);
      frames->push_back(Time::FrameCount());
    }
  };
  auto& owner = Make("a");
  std::vector<std::int64_t> frames;
  routine(&owner, &frames).Forget();
  StepFrames(10);
  // The owner is active again before the next pass, so only its changed epoch tells IsGone to drop
  // the pending game delay.
  owner.Object().SetActive(false);
  owner.Object().SetActive(true);
  RunFor(2s);
  // The first two waits end in frame 1, at 20 ms. The 100 ms then last until 120 ms, which is
  // frame 6.
  EXPECT_THAT(frames, ElementsAre(1, 1, 6));
}

TEST_F(EngineTest, KeepsPreferencesThroughRestartsAFullDiskAndDamage) {
  Preferences::SetString("text", "密\"\n");
  Preferences::SetFloat("float", INFINITY);
  Preferences::SetInt("int", -7);
  Restart();
  {
    // The save at shutdown fails, and the file of the run before must survive it: hence -7 below,
    // not 8.
    const auto fullDisk = test::FailFileStep(FileStep::Write);
    Preferences::SetInt("int", 8);
    Restart();
  }
  EXPECT_EQ(Preferences::GetString("text"), "密\"\n");
  EXPECT_EQ(Preferences::GetFloat("float"), INFINITY);
  EXPECT_EQ(Preferences::GetInt("int"), -7);
  // A value of another type counts as absent and gives the default.
  EXPECT_EQ(Preferences::GetInt("text", 3), 3);

  ReplaceFile(Preferences::FilePath(), "{\"text\":");
  Restart();
  EXPECT_FALSE(Preferences::HasKey("text"));
  EXPECT_EQ(ReadFileBytes(Preferences::FilePath() + ".damaged"), "{\"text\":");
}

TEST_F(EngineTest, AStartClearsTheDataFolderOfWhatAKilledWriteLeft) {
  const auto leftover = std::filesystem::path(Options.App.PersistentDataPath) / "Privacy" / ".Qx7p2B.tmp";
  CreateFolders(leftover.parent_path());
  ReplaceFile(leftover, "half");
  std::filesystem::last_write_time(leftover, std::filesystem::file_time_type::clock::now() - 1h);
  Restart();
  // The engine clears the folder on a worker thread, so the file may outlast Restart for a while.
  RunUntil([&] { return !FileExists(leftover); });
}

TEST_F(EngineTest, LetsALogListenerReadThePreferencesWhileTheyAreFoundDamaged) {
  Preferences::SetInt("int", 1);
  Restart();
  ReplaceFile(Preferences::FilePath(), "{");
  // The file is read at the first access, so the HasKey below finds the damage and logs it, and
  // this listener then enters Preferences in the middle of that call.
  const auto listening = OnLog().Subscribe([](const LogEntry&) { Preferences::SetInt("logged", 1); });
  EXPECT_FALSE(Preferences::HasKey("int"));
  Restart();
  EXPECT_TRUE(Preferences::HasKey("logged"));
}

TEST_F(EngineTest, FindsResourcesOnlyInsideTheContentFolder) {
  ReplaceFile(Folder / "assets/list.json", "[]");
  ReplaceFile(Folder / "secret", "");
  // The engine takes its options when it is made, so a new content path needs a restart.
  Options.App.ContentPath = Folder / "assets";
  Restart();
  EXPECT_EQ(Resources::Read("list"), "[]");
  EXPECT_FALSE(Resources::Read("list", ".txt"));
  EXPECT_FALSE(Resources::Read("../secret"));
  EXPECT_FALSE(Resources::Read((Folder / "secret").string()));
}

TEST_F(EngineTest, CallsJavaOnlyFromTheMainThreadOrAnAttachedOne) {
  JavaSide->Activity().Returns("count", 3);
  const auto count = [] { return Java::CurrentActivity().Call<int>("count", "a", true); };
  EXPECT_EQ(count(), 3);
  EXPECT_THAT(JavaSide->CallTexts(), ElementsAre(R"(count("a", true))"));
  // The call itself succeeds; JavaValue::As throws, because the boxed 3 is no string.
  EXPECT_THROW(Java::CurrentActivity().Call<std::string>("count"), JavaError);
  EXPECT_THROW(Java::Class("Missing"), JavaError);
  EXPECT_THROW(Await(RunOnWorker(count)), JavaError);
}

}  // namespace
}  // namespace quillmoor
