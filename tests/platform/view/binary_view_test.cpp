// The binary view read back word by word, as the front end reads it: the same elements and values
// as the JSON form, the roles content gives, strings sent once, and the generated reader layout and
// docs tables in step with view_layout.h.
#include "platform/view/binary_view.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/particle_effect.h"
#include "platform/render/renderer.h"
#include "platform/render/trail.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/view/view.h"
#include "platform/view/view_layout.h"
#include "test_support.h"

using namespace tarmac;
using tarmac::testing::EngineTest;

namespace {

// Each record's field offsets, in words, from the layout's table.
constexpr int kWordsU32 = 1, kWordsF32 = 1, kWordsBool = 1, kWordsStr = 1, kWordsId = 2, kWordsVec3 = 3,
              kWordsQuat = 4, kWordsColor = 4;
// Turns a list of fields into offsets by a running sum: an Id followed by a Str lands at 0 and 2,
// and the next field at 3. The final sum is the record's length, which is the stride from one
// record to the next.
struct Layout {
  std::map<std::string, int> at;
  int words = 0;
  Layout(std::initializer_list<std::pair<const char*, int>> fields) {
    for (auto [name, n] : fields) {
      at[name] = words;
      words += n;
    }
  }
};
// Makes one entry of a Layout from one row of a layout table: the field's name as a string and the
// kWords constant of its type, so Vec3 picks kWordsVec3, 3 words. A type without such a constant
// does not compile, which shows that the list above needs a new entry.
#define TARMAC_TEST_FIELD(name, type, value, doc) {#name, kWords##type},
const Layout kCamera{TARMAC_VIEW_CAMERA(TARMAC_TEST_FIELD)};
const Layout kRenderer{TARMAC_VIEW_RENDERER(TARMAC_TEST_FIELD)};
const Layout kText{TARMAC_VIEW_TEXT(TARMAC_TEST_FIELD)};
const Layout kEffect{TARMAC_VIEW_EFFECT(TARMAC_TEST_FIELD)};
const Layout kAnimator{TARMAC_VIEW_ANIMATOR(TARMAC_TEST_FIELD)};
const Layout kTrail{TARMAC_VIEW_TRAIL(TARMAC_TEST_FIELD)};
const Layout kUi{TARMAC_VIEW_UI(TARMAC_TEST_FIELD)};
#undef TARMAC_TEST_FIELD

// A reader in the manner of the front end's: keeps the strings it was sent across frames.
struct Reader {
  // The last frame as words; the accessors below index into it, so they describe only the frame
  // read last.
  std::vector<std::uint32_t> w;
  // Text by string id. A frame carries only strings not sent before in its epoch, so dropping this
  // map between frames would leave ids without text.
  std::map<std::uint32_t, std::string> strings;
  std::uint32_t epoch = 0;
  std::vector<std::uint32_t> sections;  // first word of each kind's records
  // Number of records of each kind, in step with sections.
  std::vector<std::uint32_t> counts;
  int fresh = 0;  // strings sent in the last frame

  // Takes in one whole frame and checks that its parts add up: header, camera record, six counted
  // sections, then the new strings. It returns void because the ASSERT macros leave the function
  // with a plain return; the caller's test goes on after such a failure.
  void Read(std::span<const std::uint8_t> bytes) {
    ASSERT_EQ(bytes.size() % 4, 0u);
    w.assign(bytes.size() / 4, 0);
    // Copied rather than cast, since a span of bytes promises no alignment for 32-bit words.
    std::memcpy(w.data(), bytes.data(), bytes.size());
    ASSERT_EQ(w[BinaryViewWriter::kMagicWord], BinaryViewWriter::kMagic);
    ASSERT_EQ(w[BinaryViewWriter::kByteLengthWord], bytes.size());
    // Ids hold only within an epoch. After a change the same id may stand for another string, so
    // the old ones must go before the new strings are read.
    if (w[BinaryViewWriter::kEpochWord] != epoch) strings.clear();
    epoch = w[BinaryViewWriter::kEpochWord];
    // The camera record's words are skipped without a look at kHasCameraWord: the record keeps its
    // place even when there is no camera.
    std::uint32_t at = BinaryViewWriter::kHeaderWords + kCamera.words;
    sections.clear();
    counts.clear();
    // The order must match both the writer's sections and the Section enum, whose values index
    // sections and counts.
    for (const Layout* l : {&kRenderer, &kText, &kEffect, &kAnimator, &kTrail, &kUi}) {
      counts.push_back(w[at]);
      sections.push_back(at + 1);
      // One word for the count, then the records; an empty section still takes its count word.
      at += 1 + w[at] * l->words;
    }
    // The header gives the word where the strings begin. Arriving there exactly shows that every
    // record length used above agrees with the writer's.
    ASSERT_EQ(at, w[BinaryViewWriter::kStringsWord]);
    fresh = static_cast<int>(w[at++]);
    for (int i = 0; i < fresh; ++i) {
      const std::uint32_t id = w[at], length = w[at + 1];
      strings[id] = std::string(reinterpret_cast<const char*>(&w[at + 2]), length);
      // The length is in bytes and the text is padded to whole words: 5 bytes take (5 + 3) / 4 = 2
      // words, after the two for id and length.
      at += 2 + (length + 3) / 4;
    }
    ASSERT_EQ(at, w.size());
  }
  // Finds a field at section start + index * record length + field offset. A misspelt field name
  // throws from at() instead of reading some other word.
  std::uint32_t U32(int section, const Layout& l, int index, const char* field) const {
    return w[sections[section] + index * l.words + l.at.at(field)];
  }
  // The word holds the float's bits, so they are copied, not converted. k picks a component of a
  // vector or colour, such as 2 for z.
  float F32(int section, const Layout& l, int index, const char* field, int k = 0) const {
    float f;
    std::memcpy(&f, &w[sections[section] + index * l.words + l.at.at(field) + k], 4);
    return f;
  }
  std::uint64_t Id(int section, const Layout& l, int index, const char* field) const {
    const std::uint32_t* p = &w[sections[section] + index * l.words + l.at.at(field)];
    // Low word first. The high word is widened before the shift, as shifting a 32-bit value by 32
    // is undefined.
    return p[0] | std::uint64_t{p[1]} << 32;
  }
  std::string Str(int section, const Layout& l, int index, const char* field) const {
    // Id 0 means the empty string and is never looked up; any other id must have been sent in this
    // epoch, or at() throws.
    const std::uint32_t id = U32(section, l, index, field);
    return id == 0 ? std::string() : strings.at(id);
  }
};
enum Section { kRenderers, kTexts, kEffects, kAnimators, kTrails, kUis };

class BinaryViewTest : public EngineTest {
 protected:
  BinaryViewWriter writer;
  Reader reader;
  SceneObject* plane = nullptr;
  SceneObject* money = nullptr;
  SceneObject* price = nullptr;

  // Builds the scene that the tests address by index, so the order of creation counts: the ground
  // is renderer 0 and the plane's model 1; the balance, the button and its price are UI elements
  // 0, 1 and 2.
  void SetUp() override {
    SceneObject& cam = scene.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>();
    scene.CreateObject("ground").AddComponent<Renderer>();
    plane = &scene.CreateObject("Plane3");
    plane->transform().SetPosition({4, 2, -7});
    // The model sits on a child with no offset of its own, so the position it reports is Plane3's.
    auto& model = plane->CreateChild("Model").AddComponent<Renderer>();
    model.mesh = "airliner";
    model.role = RendererRole::Plane;
    model.level = 3;
    plane->CreateChild("Trail").AddComponent<Trail>().width = 0.3f;
    auto& fx = scene.CreateObject("Gate").AddComponent<ParticleEffect>();
    fx.effect = "gate_open";
    fx.kind = EffectKind::Coins;
    fx.color = {1, 0.8f, 0, 1};
    money = &scene.CreateObject("Balance");
    money->AddComponent<RectTransform>().sizeDelta = {300, 80};
    auto& m = money->AddComponent<Text>();
    m.text = "$8";
    m.role = TextRole::Money;
    SceneObject& buy = scene.CreateObject("Buy");
    buy.AddComponent<RectTransform>().sizeDelta = {400, 200};
    buy.AddComponent<Image>().sprite = "button";
    buy.AddComponent<Button>();
    price = &buy.CreateChild("Cost");
    price->AddComponent<RectTransform>().sizeDelta = {300, 100};
    auto& p = price->AddComponent<Text>();
    p.text = "$5";
    p.role = TextRole::Price;
    Run(1);
  }
};

TEST_F(BinaryViewTest, ReadsAsTheJsonFormWithTheRolesContentGives) {
  // Both forms are taken with no frame run between them, so they describe the same state and
  // floats can be compared exactly.
  reader.Read(writer.Write(engine));
  const View v = ExportView(engine);
  ASSERT_EQ(reader.counts[kRenderers], v.renderers.size());
  for (size_t i = 0; i < v.renderers.size(); ++i) {
    const RendererView& r = v.renderers[i];
    const int k = static_cast<int>(i);
    EXPECT_EQ(reader.Id(kRenderers, kRenderer, k, "id"), r.id);
    EXPECT_EQ(reader.Str(kRenderers, kRenderer, k, "mesh"), r.mesh);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(reader.F32(kRenderers, kRenderer, k, "position", c), r.transform.position[c]);
    EXPECT_EQ(reader.U32(kRenderers, kRenderer, k, "role"), static_cast<std::uint32_t>(r.role));
    EXPECT_EQ(reader.U32(kRenderers, kRenderer, k, "level"), static_cast<std::uint32_t>(r.level));
  }
  EXPECT_EQ(reader.U32(kRenderers, kRenderer, 1, "role"), 1u) << "the plane's model";
  EXPECT_EQ(reader.U32(kRenderers, kRenderer, 1, "level"), 3u);
  EXPECT_EQ(reader.F32(kRenderers, kRenderer, 1, "position", 2), -7.0f);

  ASSERT_EQ(reader.counts[kEffects], 1u);
  EXPECT_EQ(reader.Str(kEffects, kEffect, 0, "effect"), "gate_open");
  EXPECT_EQ(reader.U32(kEffects, kEffect, 0, "kind"), static_cast<std::uint32_t>(EffectKind::Coins));
  EXPECT_EQ(reader.F32(kEffects, kEffect, 0, "color", 1), 0.8f);
  ASSERT_EQ(reader.counts[kTrails], 1u);
  EXPECT_EQ(reader.F32(kTrails, kTrail, 0, "width"), 0.3f);

  ASSERT_EQ(reader.counts[kUis], v.ui.size());
  ASSERT_EQ(v.ui.size(), 3u);
  EXPECT_EQ(reader.Id(kUis, kUi, 0, "id"), money->InstanceId());
  // Text alone: the balance has neither an image nor a button, so no other flag may be set.
  EXPECT_EQ(reader.U32(kUis, kUi, 0, "flags"), static_cast<std::uint32_t>(kViewUiText));
  EXPECT_EQ(reader.Str(kUis, kUi, 0, "text"), "$8");
  EXPECT_EQ(reader.U32(kUis, kUi, 0, "textRole"), static_cast<std::uint32_t>(TextRole::Money));
  EXPECT_EQ(reader.U32(kUis, kUi, 1, "flags"),
            static_cast<std::uint32_t>(kViewUiImage | kViewUiButton | kViewUiInteractable));
  EXPECT_EQ(reader.Str(kUis, kUi, 1, "sprite"), "button");
  EXPECT_EQ(reader.Id(kUis, kUi, 2, "parent"), reader.Id(kUis, kUi, 1, "id")) << "the price sits in its button";
  EXPECT_EQ(reader.U32(kUis, kUi, 2, "textRole"), static_cast<std::uint32_t>(TextRole::Price));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(reader.F32(kUis, kUi, i, "x"), v.ui[static_cast<size_t>(i)].rect.x);
    EXPECT_EQ(reader.Str(kUis, kUi, i, "name"), v.ui[static_cast<size_t>(i)].name);
  }
}

TEST_F(BinaryViewTest, StringsAreSentOnceAndAgainInANewEpoch) {
  reader.Read(writer.Write(engine));
  const int first = reader.fresh;
  EXPECT_GT(first, 5);
  Run(1);
  reader.Read(writer.Write(engine));
  // A frame has passed but every text is as before, so the records refer to ids the reader already
  // holds.
  EXPECT_EQ(reader.fresh, 0) << "nothing new to say";
  EXPECT_EQ(reader.Str(kUis, kUi, 0, "text"), "$8");
  money->GetComponent<Text>()->text = "$11";
  reader.Read(writer.Write(engine));
  EXPECT_EQ(reader.fresh, 1);
  EXPECT_EQ(reader.Str(kUis, kUi, 0, "text"), "$11");
  const std::uint32_t epoch = reader.epoch;
  writer.Reset();  // a new reader
  reader.Read(writer.Write(engine));
  EXPECT_NE(reader.epoch, epoch);
  // The counts match because "$11" has taken the place of "$8": the number of strings in use is
  // the same as at the start, and the replaced one is not sent.
  EXPECT_EQ(reader.fresh, first) << "every string in use, sent again";
  EXPECT_EQ(reader.Str(kUis, kUi, 0, "text"), "$11");
}

TEST_F(BinaryViewTest, ChangingLabelsStartANewEpochInsteadOfPilingUp) {
  reader.Read(writer.Write(engine));
  const std::uint32_t epoch = reader.epoch;
  Text& label = *money->GetComponent<Text>();
  std::uint32_t epochs = 0;
  // Every pass makes a label not used in an earlier pass, so a writer that kept them all would
  // know at least 40000 strings by the end.
  for (int i = 0; i < 40000; ++i) {
    label.text = "$" + std::to_string(i);
    reader.Read(writer.Write(engine));
    // Counts the frames read under an epoch other than the first, not the number of changes; one
    // change is enough to make it positive.
    epochs += reader.epoch != epoch;
    // Checked on every frame, so the one that starts a new epoch must also bring the label's text
    // with it.
    ASSERT_EQ(reader.Str(kUis, kUi, 0, "text"), label.text);
  }
  EXPECT_GT(epochs, 0u);
  EXPECT_LT(writer.KnownStrings(), 40000u);
}

TEST_F(BinaryViewTest, WithoutACameraTheHeaderSaysSo) {
  reader.Read(writer.Write(engine));
  EXPECT_EQ(reader.w[BinaryViewWriter::kHasCameraWord], 1u);
  // No frame is run after this; the writer looks at the scene as it is when Write is called.
  scene.Find("Main Camera")->SetActive(false);
  reader.Read(writer.Write(engine));
  EXPECT_EQ(reader.w[BinaryViewWriter::kHasCameraWord], 0u);
}

// Binary mode keeps line endings as they are on disk, so the comparison is byte for byte. A file
// that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ViewLayoutTest, TheReaderAndTheDocsSayWhatTheLayoutSays) {
  EXPECT_EQ(ReadFile(TARMAC_SOURCE_DIR "/web/src/view_layout.ts"), ViewLayoutTypeScript())
      << "web/src/view_layout.ts is out of date: run `build/release/tarmac view-layout --write`";
  const std::string docs = ReadFile(TARMAC_SOURCE_DIR "/docs/view.md");
  // Putting the current tables into a document that already has them changes nothing, so the text
  // must come back equal to itself.
  EXPECT_EQ(WithViewLayout(docs), docs) << "docs/view.md's tables are out of date: run `build/release/tarmac view-layout --write`";
}

}  // namespace
