// The binary view: what the browser's front end reads every frame, as one buffer of 4-byte
// little-endian words that it reads in place with typed arrays. Every element is a record of
// fixed size in the order of view_layout.h (which also generates the reader and the tables of
// docs/view.md); strings are sent once, in the frame that first uses them, and referred to by id
// from then on. The writer keeps its strings for as long as it lives: a new reader (a page load,
// another scene) starts with a new writer, or after Reset. Owned by whoever serves a front end;
// one thread.
//
// Buffer: a header of kHeaderWords words (magic, version, the byte length, the strings' epoch,
// frame, time, screen and canvas, the offset of the strings section), the camera record, then for
// each of renderers, texts, effects, animators, trails and ui elements its count and its records,
// and last the strings first sent in this frame: their count, then per string its id, its byte
// length and its UTF-8 bytes, padded to a whole word. When the epoch changes the reader forgets
// every string it knows (the writer started its strings again).
//
//   BinaryViewWriter writer;
//   engine.Tick(dt);
//   std::span<const std::uint8_t> bytes = writer.Write(engine);   // hand to the front end
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarmac {

class Engine;

class BinaryViewWriter {
 public:
  static constexpr std::uint32_t kMagic = 0x57564D54;  // "TMVW"
  static constexpr std::uint32_t kVersion = 1;
  static constexpr std::uint32_t kHeaderWords = 16;
  // Header words.
  enum Header : std::uint32_t {
    kMagicWord, kVersionWord, kByteLengthWord, kEpochWord, kFrameLowWord, kFrameHighWord,
    kTimeWord,  // a double over words 6 and 7
    kScreenWidthWord = 8, kScreenHeightWord, kCanvasWidthWord, kCanvasHeightWord, kCanvasScaleWord,
    kHasCameraWord, kStringsWord,  // the strings section's first word
  };

  BinaryViewWriter();
  ~BinaryViewWriter();
  BinaryViewWriter(const BinaryViewWriter&) = delete;
  BinaryViewWriter& operator=(const BinaryViewWriter&) = delete;

  // The view of `engine` as it is now; the bytes stay valid until the next Write or Reset.
  std::span<const std::uint8_t> Write(Engine& engine);
  // Strings are sent again from scratch (for a new reader).
  void Reset();

  std::size_t KnownStrings() const;  // for tests: strings the reader has been sent in this epoch

 private:
  class Strings;
  struct Sections;
  std::unique_ptr<Strings> strings_;
  std::unique_ptr<Sections> sections_;
  std::vector<std::uint32_t> words_;
};

}  // namespace tarmac
