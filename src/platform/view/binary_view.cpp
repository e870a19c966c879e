#include "platform/view/binary_view.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/view/view_layout.h"
#include "platform/view/view_scan.h"

namespace tarmac {
namespace {

static_assert(std::endian::native == std::endian::little, "the binary view is written as the machine's own words");

std::uint32_t ViewUiFlags(const UiElementItem& x) {
  std::uint32_t f = 0;
  if (x.image) f |= kViewUiImage;
  if (x.text) f |= kViewUiText;
  if (x.button) f |= kViewUiButton | (*x.button ? kViewUiInteractable : 0u);
  return f;
}

std::uint32_t Bits(float v) {
  std::uint32_t b;
  std::memcpy(&b, &v, 4);
  return b;
}

// A section's words as the scan writes them: appending is a store and a bump of the end,
// with a check for room that fails only while the buffer grows to its frame's size (it keeps
// its room from frame to frame).
class WordBuffer {
 public:
  WordBuffer() = default;
  WordBuffer(const WordBuffer&) = delete;
  WordBuffer& operator=(const WordBuffer&) = delete;

  void clear() { size_ = 0; }
  std::size_t size() const { return size_; }
  const std::uint32_t* begin() const { return words_.data(); }
  const std::uint32_t* end() const { return words_.data() + size_; }

  // Room for `n` more words; the returned words are written by the caller.
  [[gnu::always_inline]] std::uint32_t* Extend(std::size_t n) {
    if (size_ + n > words_.size()) [[unlikely]]
      Grow(n);
    std::uint32_t* at = words_.data() + size_;
    size_ += n;
    return at;
  }
  [[gnu::always_inline]] void push_back(std::uint32_t v) { *Extend(1) = v; }

 private:
  [[gnu::noinline]] void Grow(std::size_t n) { words_.resize(std::max<std::size_t>(2 * words_.size(), size_ + n + 64)); }
  std::vector<std::uint32_t> words_;
  std::size_t size_ = 0;
};

}  // namespace

// The strings sent to the reader in this epoch, by their bytes: an open-addressing table over
// one buffer of bytes, both grown once and reused. When either passes its limit at the start of a
// frame, everything starts again in a new epoch (labels that keep changing would otherwise pile
// up for ever).
class BinaryViewWriter::Strings {
 public:
  static constexpr std::size_t kMaxBytes = 1 << 20, kMaxStrings = 1 << 15;

  // The id of `s` (0 for ""), sending it with this frame if it is new.
  std::uint32_t IdOf(std::string_view s) {
    if (s.empty()) return 0;
    if (slots_.empty()) slots_.assign(2 * kMaxStrings, Slot{});
    const std::uint32_t h = Hash(s);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
      Slot& slot = slots_[i];
      if (slot.id == 0) {
        slot = {h, static_cast<std::uint32_t>(bytes_.size()), static_cast<std::uint32_t>(s.size()), ++count_};
        bytes_.append(s);
        fresh_.push_back(static_cast<std::uint32_t>(i));
        return slot.id;
      }
      if (slot.hash == h && slot.length == s.size() && std::memcmp(bytes_.data() + slot.at, s.data(), s.size()) == 0)
        return slot.id;
    }
  }

  // At the start of a frame: a new epoch when full.
  void BeginFrame() {
    fresh_.clear();
    if (bytes_.size() > kMaxBytes || count_ >= kMaxStrings) Clear();
  }
  void Clear() {
    bytes_.clear();
    std::fill(slots_.begin(), slots_.end(), Slot{});
    fresh_.clear();
    count_ = 0;
    epoch_ = NewEpoch();
  }

  // The strings first used in this frame, as the buffer's last section.
  void WriteFresh(std::vector<std::uint32_t>& out) const {
    out.push_back(static_cast<std::uint32_t>(fresh_.size()));
    for (std::uint32_t i : fresh_) {
      const Slot& slot = slots_[i];
      out.push_back(slot.id);
      out.push_back(slot.length);
      const std::size_t at = out.size();
      out.resize(at + (slot.length + 3) / 4, 0);
      std::memcpy(out.data() + at, bytes_.data() + slot.at, slot.length);
    }
  }

  std::uint32_t epoch() const { return epoch_; }
  std::size_t count() const { return count_; }

 private:
  struct Slot {
    std::uint32_t hash = 0, at = 0, length = 0, id = 0;  // id 0: free
  };
  static std::uint32_t Hash(std::string_view s) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
  }
  std::string bytes_;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> fresh_;  // slots first used in this frame
  std::uint32_t count_ = 0;
  std::uint32_t epoch_ = NewEpoch();
  // Epochs are never given twice in a process, so a reader that outlives a writer (a page that
  // starts another scene) cannot mistake the new writer's strings for the old one's.
  static std::uint32_t NewEpoch() {
    static std::uint32_t last = 0;
    return ++last;
  }
};

// The records of each kind, written while the scan visits the objects (their kinds come
// interleaved), put together at the end.
struct BinaryViewWriter::Sections {
  explicit Sections(Strings& s) : strings(s) {}
  Strings& strings;
  WordBuffer camera, renderers, texts, effects, animators, trails, ui;
  std::uint32_t counts[6] = {};
  bool hasCamera = false;

  void Clear() {
    for (auto* v : {&camera, &renderers, &texts, &effects, &animators, &trails, &ui}) v->clear();
    for (auto& c : counts) c = 0;
    hasCamera = false;
  }

  static void PutU32(WordBuffer& o, std::uint32_t v) { o.push_back(v); }
  static void PutBool(WordBuffer& o, bool v) { o.push_back(v ? 1 : 0); }
  static void PutF32(WordBuffer& o, float v) { o.push_back(Bits(v)); }
  void PutStr(WordBuffer& o, std::string_view v) { o.push_back(strings.IdOf(v)); }
  static void PutId(WordBuffer& o, std::uint64_t v) {
    std::uint32_t* w = o.Extend(2);
    w[0] = static_cast<std::uint32_t>(v);
    w[1] = static_cast<std::uint32_t>(v >> 32);
  }
  static void PutVec3(WordBuffer& o, Vector3 v) {
    std::uint32_t* w = o.Extend(3);
    w[0] = Bits(v.x), w[1] = Bits(v.y), w[2] = Bits(v.z);
  }
  static void PutQuat(WordBuffer& o, Quaternion q) {
    std::uint32_t* w = o.Extend(4);
    w[0] = Bits(q.x), w[1] = Bits(q.y), w[2] = Bits(q.z), w[3] = Bits(q.w);
  }
  static void PutColor(WordBuffer& o, Color c) {
    std::uint32_t* w = o.Extend(4);
    w[0] = Bits(c.r), w[1] = Bits(c.g), w[2] = Bits(c.b), w[3] = Bits(c.a);
  }

#define TARMAC_VIEW_PUT(name, type, value, doc) Put##type(o, value);
  void Camera(const CameraView& x) {
    auto& o = camera;
    TARMAC_VIEW_CAMERA(TARMAC_VIEW_PUT)
    hasCamera = true;
  }
  void Renderer(const RendererItem& x) {
    auto& o = renderers;
    TARMAC_VIEW_RENDERER(TARMAC_VIEW_PUT)
    counts[0]++;
  }
  void Text3D(const Text3DItem& x) {
    auto& o = texts;
    TARMAC_VIEW_TEXT(TARMAC_VIEW_PUT)
    counts[1]++;
  }
  void Effect(const EffectItem& x) {
    auto& o = effects;
    TARMAC_VIEW_EFFECT(TARMAC_VIEW_PUT)
    counts[2]++;
  }
  void Animator(const AnimatorItem& x) {
    auto& o = animators;
    TARMAC_VIEW_ANIMATOR(TARMAC_VIEW_PUT)
    counts[3]++;
  }
  void Trail(const TrailView& x) {
    auto& o = trails;
    TARMAC_VIEW_TRAIL(TARMAC_VIEW_PUT)
    counts[4]++;
  }
  void Ui(const UiElementItem& x) {
    auto& o = ui;
    TARMAC_VIEW_UI(TARMAC_VIEW_PUT)
    counts[5]++;
  }
#undef TARMAC_VIEW_PUT
};

BinaryViewWriter::BinaryViewWriter()
    : strings_(std::make_unique<Strings>()), sections_(std::make_unique<Sections>(*strings_)) {}
BinaryViewWriter::~BinaryViewWriter() = default;

void BinaryViewWriter::Reset() { strings_->Clear(); }

std::size_t BinaryViewWriter::KnownStrings() const { return strings_->count(); }

std::span<const std::uint8_t> BinaryViewWriter::Write(Engine& engine) {
  strings_->BeginFrame();
  Sections& s = *sections_;
  s.Clear();
  ViewScan().Run(engine, s);

  words_.assign(kHeaderWords, 0);
  words_[kMagicWord] = kMagic;
  words_[kVersionWord] = kVersion;
  words_[kEpochWord] = strings_->epoch();
  const auto frame = static_cast<std::uint64_t>(engine.clock().frameCount);
  words_[kFrameLowWord] = static_cast<std::uint32_t>(frame);
  words_[kFrameHighWord] = static_cast<std::uint32_t>(frame >> 32);
  const double time = engine.clock().time;
  std::memcpy(&words_[kTimeWord], &time, sizeof time);
  const Vector2 screen = engine.input().screenSize(), canvas = engine.ui().size();
  words_[kScreenWidthWord] = Bits(screen.x);
  words_[kScreenHeightWord] = Bits(screen.y);
  words_[kCanvasWidthWord] = Bits(canvas.x);
  words_[kCanvasHeightWord] = Bits(canvas.y);
  words_[kCanvasScaleWord] = Bits(engine.ui().scaleFactor());
  words_[kHasCameraWord] = s.hasCamera ? 1 : 0;
  if (!s.hasCamera) s.Camera(CameraView{});  // zeros in its place
  words_.insert(words_.end(), s.camera.begin(), s.camera.end());
  int k = 0;
  for (auto* section : {&s.renderers, &s.texts, &s.effects, &s.animators, &s.trails, &s.ui}) {
    words_.push_back(s.counts[k++]);
    words_.insert(words_.end(), section->begin(), section->end());
  }
  words_[kStringsWord] = static_cast<std::uint32_t>(words_.size());
  strings_->WriteFresh(words_);
  words_[kByteLengthWord] = static_cast<std::uint32_t>(words_.size() * 4);
  return {reinterpret_cast<const std::uint8_t*>(words_.data()), words_.size() * 4};
}

}  // namespace tarmac
