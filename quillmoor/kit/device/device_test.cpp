#include "host/desktop/gl/gl_device.h"
#include "quillmoor/kit/device/area_detect_util.h"
#include "quillmoor/kit/device/camera_capturer.h"
#include "quillmoor/kit/device/native_helpers.h"
#include "quillmoor/kit/device/native_util.h"
#include "quillmoor/kit/device/permission_util.h"
#include "quillmoor/kit/storage/file_util.h"
#include "quillmoor/platform/base/png.h"
#include "testing/kit/hub_fixture.h"

namespace quillmoor::kit {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using DeviceTest = test::HubFixture;

TEST_F(DeviceTest, TheUniqueIdIsTheAndroidIdOrInTheEditorTheHashedIdentifier) {
  JavaSide->Activity().Returns("getAndroidID", "");
  EXPECT_EQ(NativeUtil::GetUniqueId(), "");
  JavaSide->Activity().Returns("getAndroidID", "a1");
  std::jthread([] { EXPECT_EQ(NativeUtil::GetUniqueId(), "a1"); }).join();
  EXPECT_EQ(NativeUtil::GetUniqueId(), "a1");
  EXPECT_EQ(JavaSide->Calls("getAndroidID").size(), 2);

  Options.Device.Platform = RuntimePlatform::Editor;
  Restart();
  EXPECT_EQ(NativeUtil::GetUniqueId(), "iCHg8rnZKiqF/T124pLeUg");
}

TEST_F(DeviceTest, HongKongAndTaiwanAreChinaButNotTheMainland) {
  using Strategy = AreaDetectUtil::CountryDetectionStrategy;
  using enum SystemLanguage;
  for (const auto& [language, culture, country, china, mainland] :
       {std::tuple(ChineseSimplified, "zh-CN", "CN", true, true),
        {ChineseTraditional, "zh-TW", "HK", true, false},
        {English, "zh", "cn", false, false}}) {
    Device::Edit([&](DeviceFacts& facts) { facts = {.Language = language, .CultureName = culture}; });
    Phone.SetCountry(country);
    for (const auto strategy : {Strategy::SystemLanguage, Strategy::CultureInfo, Strategy::Native}) {
      EXPECT_EQ(AreaDetectUtil::IsChina(strategy), china) << culture;
      EXPECT_EQ(AreaDetectUtil::IsChinaMainLand(strategy), mainland) << culture;
    }
  }
  EXPECT_TRUE(AreaDetectUtil::IsChinaByNativeIOS());
  EXPECT_FALSE(AreaDetectUtil::Detect("CN", false, ""));
  EXPECT_TRUE(AreaDetectUtil::Detect("CN", true, "zh_CN"));
  EXPECT_TRUE(AreaDetectUtil::Detect("US", true, ""));
}

TEST_F(DeviceTest, BadLinksAndFailingJavaCallsAnswerFalse) {
  EXPECT_FALSE(NativeUtil::OpenDeepLink(""));
  EXPECT_FALSE(NativeUtil::OpenDeepLink("shop"));
  EXPECT_FALSE(NativeUtil::Inst().callIsGooglePlayGamesInstalled());
  EXPECT_THAT(JavaSide->CallTexts(), IsEmpty());

  JavaSide->Class("com.quillmoorsdk.sdkbridge.util.NativeUtil").Throws("openDeepLink", "no app");
  JavaSide->Class("com.quillmoor.sdk.agent.GooglePlaySpecialAgent")
      .Returns("isGooglePlayGamesInstalled", true)
      .Throws("isGooglePlayServicesAvailable", "too old");
  EXPECT_TRUE(NativeUtil::CanOpenDeepLink("shop://a"));
  EXPECT_FALSE(NativeUtil::OpenDeepLink("shop://a"));
  EXPECT_TRUE(NativeUtil::Inst().callIsGooglePlayGamesInstalled());
  EXPECT_FALSE(NativeUtil::Inst().callIsGooglePlayServicesAvailable());
  EXPECT_TRUE(Log.Contains("[MT] Exception when calling openDeepLink: no app", LogLevel::Error));
}

TEST_F(DeviceTest, PermissionsAreCheckedInOneCallAndAnEmptyListIsRefused) {
  using Permissions = PermissionUtil::AndroidPermissions;
  EXPECT_EQ(test::KindThrownBy([] { PermissionUtil::CheckPermissions({}); }), ErrorKind::InvalidArgument);
  EXPECT_TRUE(PermissionUtil::CheckPermissions({Permissions::CAMERA, Permissions::USE_SIP}));
  EXPECT_THAT(JavaSide->CallTexts(),
              ElementsAre(R"(checkPermissions("android.permission.CAMERA;android.permission.USE_SIP"))"));
}

TEST_F(DeviceTest, TheDatePickerAnswersOnceOnTheMainThread) {
  StartHub();
  std::vector<DateTime> picked;
  const auto show = [&] {
    NativeUtil::Inst().CallShowDatePicker([&](DateTime date) { picked.push_back(date); }, DateTime(2000, 12, 31));
  };
  show();
  EXPECT_THAT(JavaSide->Calls("<init>").at(0).ToString(), ::testing::EndsWith("object, 2000, 11, 31)"));
  std::jthread([&] {
    Phone.PickDate(2024, 2, 29);
    Phone.PickDate(2025, 1, 1);
  }).join();
  EXPECT_THAT(picked, IsEmpty());
  Step();
  EXPECT_THAT(picked, ElementsAre(DateTime(2024, 2, 29)));

  JavaSide->Activity().Throws("runOnUiThread", "finishing");
  show();
  EXPECT_TRUE(Log.Contains("[MT] Exception when calling ShowDatePickerAndoird: finishing"));
}

TEST_F(DeviceTest, TheGamesHelpersReachJavaOnAndroidOnly) {
  EXPECT_THROW(VibrateHelper::Vibrate(30), Error);
  VibrateHelper::Init();
  VibrateHelper::Vibrate(30);
  EXPECT_THAT(JavaSide->CallTexts("com.quillmoor.fenwoldAndroid.VibrateHelper"),
              ElementsAre("Init(object)", "Vibrate(30)"));
  EXPECT_THAT(JavaSide->CallTexts("com.quillmoor.fenwoldAndroid.VoiceHelper"), ElementsAre("Init(object)"));
  EXPECT_EQ(ApkHelper::GetCurrentApkName(), "com.quillmoor.test-1.0.57.apk");
  Device::Edit([](DeviceFacts& facts) { facts.GraphicsDeviceName = "G1"; });
  EXPECT_EQ(DeviceHelper::GetDeviceInfo().soc_model, "D1");
  EXPECT_EQ(DeviceHelper::GetDeviceInfo().gpu_name, "G1");
  EXPECT_EQ(JavaSide->Calls("GetDeviceInfo").size(), 1);

  Options.Device.Platform = RuntimePlatform::Desktop;
  Restart();
  JavaSide->ForgetCalls();
  VoiceHelper::StartTalking();
  ApkHelper::InstallAPK("a.apk");
  EXPECT_EQ(ApkHelper::GetCurrentVersionName(), "null");
  EXPECT_EQ(DeviceHelper::GetDeviceInfo().device_name, "Test phone");
  EXPECT_THAT(JavaSide->CallTexts(), IsEmpty());
}

TEST_F(DeviceTest, EachSpeechResultCarriesOnlyItsOwnWords) {
  SceneObject::Create("AndroidMessageListener").AddComponent<AndroidMessageListener>();
  std::vector<std::string> heard;
  const auto listening = VoiceHelper::OnAppendSentenceParts().Subscribe([&](auto& text) { heard.push_back(text); });
  VoiceHelper::OnTalkingResult(R"({"sn":1,"ws":[{"bg":0,"cw":[{"sc":0.5,"w":"你"},{"w":"好"}]},{"cw":[{"w":"吗"}]}]})");
  Phone.Hear({"再", "见"});
  Step();
  EXPECT_THAT(heard, ElementsAre("你好吗", "再见"));
}

TEST_F(DeviceTest, ACaptureShowsTheSceneThroughEveryCamera) {
  render::InstallDevice(host::MakeGlDevice());
  auto& ground = SceneObject::Create("Ground");
  ground.AddComponent<render::MeshFilter>().SharedMesh =
      std::make_shared<render::Mesh>(render::Mesh{.Positions = {{-50, 0, 5}, {50, 0, 5}, {0, -50, 5}},
                                                  .Normals = {3, glm::vec3(0, 0, -1)},
                                                  .Indices = {0, 1, 2, 2, 1, 0}});
  ground.AddComponent<render::MeshRenderer>().SharedMaterial =
      std::make_shared<render::Material>(render::Shader::Find("Quillmoor/Lit"));
  auto& sky = SceneObject::Create("Sky").AddComponent<render::SceneCamera>();
  sky.View = {.Position = {0, 0, 10}, .Background = {0, 0, 1, 1}};
  auto& world = SceneObject::Create("World").AddComponent<render::SceneCamera>();
  world.View.Background = glm::vec4(0);

  const auto path = App::PersistentDataPath() + "/shot.png";
  const auto picture = CameraCapturer::CaptureCameraAndSave(path, {.Width = 8.9f, .Height = 6}, {&sky, &world});
  EXPECT_EQ(picture.Width(), 8);
  EXPECT_EQ(picture.At(4, 5), (Pixel{0, 0, 255, 255}));
  EXPECT_GT(picture.At(4, 0).R, 0);
  EXPECT_EQ(FileUtil::ReadByte(path), EncodePng(picture));
  EXPECT_THROW(CameraCapturer::CaptureCamera({.X = 1e20f, .Width = 1, .Height = 1}, {}), Error);
}

}  // namespace
}  // namespace quillmoor::kit
