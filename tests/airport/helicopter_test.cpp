// The helicopter's circuit and the propeller's spin, on objects made in code.
#include <cmath>

#include "airport/fleet/helicopter.h"
#include "airport/fleet/propeller.h"
#include "test_support.h"

using namespace tarmac;

namespace {

// An angle in (-180, 180].
float Signed(float degrees) { return degrees - 360.0f * std::round(degrees / 360.0f); }

class HelicopterTest : public tarmac::testing::EngineTest {
 protected:
  // Made now; its circuit starts on the next frame, which is time 0 for At().
  Hellicopter& Make(Vector3 at, float heading) {
    auto& o = scene.CreateObject("Helicopter");
    o.transform().SetPosition(at);
    o.transform().SetEulerAngles({0, heading, 0});
    auto& h = o.AddComponent<Hellicopter>();
    Run(1);
    return h;
  }
  // Runs until `seconds` after the circuit started.
  void At(float seconds) {
    const int frame = static_cast<int>(std::lround(seconds * 60));
    Run(frame - frames_);
    frames_ = frame;
  }
  int frames_ = 0;
};

TEST_F(HelicopterTest, TheCircuitFliesOutJumpsBackAndLandsAtTen) {
  Hellicopter& h = Make({5, 2, 0}, 0);
  Transform& t = h.transform();
  At(4.5f);
  EXPECT_NEAR(t.position().y, 27, 1e-3f) << "lifted 25 in 4 s";
  At(5.5f);
  EXPECT_NEAR(t.eulerAngles().x, 30, 0.1f) << "nose down 30";
  At(13.95f);
  EXPECT_NEAR(t.position().z, 200, 1e-2f) << "200 forward in 9 s";
  At(14.1f);
  EXPECT_LT(t.position().z, -190) << "jumped back to -200";
  At(23.5f);
  EXPECT_NEAR(t.position().z, 10, 1e-2f);
  At(27.95f);
  EXPECT_NEAR(t.position().y, 2, 1e-3f) << "landed at the height it started from";
  EXPECT_NEAR(Signed(t.eulerAngles().x), 0, 0.1f);
  EXPECT_NEAR(t.position().x, 5, 1e-4f);
  At(41.95f);
  EXPECT_NEAR(t.position().z, 210, 1e-2f) << "every later forward flight runs from 10";
}

TEST_F(HelicopterTest, ItsHeadingStaysThroughTheTiltAndTheLevelOut) {
  Hellicopter& h = Make({}, 90);
  At(4.5f);
  EXPECT_NEAR(h.transform().eulerAngles().y, 90, 0.1f);
  At(5.5f);
  EXPECT_NEAR(h.transform().eulerAngles().x, 30, 0.1f);
  EXPECT_NEAR(h.transform().eulerAngles().y, 90, 0.1f);
  At(24.5f);
  EXPECT_NEAR(Signed(h.transform().eulerAngles().x), 0, 0.1f);
  EXPECT_NEAR(h.transform().eulerAngles().y, 90, 0.1f);
}

TEST_F(HelicopterTest, APropellerTurnsFiftyTimesASecondWithoutDrift) {
  auto& o = scene.CreateObject("Rotor");
  o.AddComponent<Propeller>();
  Run(1);  // its first frame starts the spin
  // One frame is 50/60 of a turn: 300 degrees about its own z axis.
  for (int frames : {1, 6, 10000}) {
    const Quaternion before = o.transform().localRotation();
    Run(frames);
    const float degrees = std::fmod(300.0f * static_cast<float>(frames), 360.0f);
    EXPECT_TRUE(ApproxEqual(o.transform().localRotation(), before * Quaternion::AngleAxis(degrees, {0, 0, 1}), 0.5f))
        << frames << " frames";
  }
}

}  // namespace
