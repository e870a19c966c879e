#include "platform/view/view_layout.h"

#include <string_view>
#include <vector>

#include "platform/view/binary_view.h"

namespace tarmac {
namespace {

enum class FieldType { U32, F32, Bool, Str, Id, Vec3, Quat, Color };

struct Field {
  const char* name;
  FieldType type;
  const char* doc;
};

struct Record {
  const char* name;  // the reader's constant
  const char* title;
  std::vector<Field> fields;
};

int WordsOf(FieldType t) {
  switch (t) {
    case FieldType::Id: return 2;
    case FieldType::Vec3: return 3;
    case FieldType::Quat:
    case FieldType::Color: return 4;
    default: return 1;
  }
}

const char* TypeName(FieldType t) {
  switch (t) {
    case FieldType::U32: return "u32";
    case FieldType::F32: return "f32";
    case FieldType::Bool: return "bool";
    case FieldType::Str: return "string id";
    case FieldType::Id: return "id (2 words)";
    case FieldType::Vec3: return "3 × f32";
    case FieldType::Quat: return "4 × f32 (x, y, z, w)";
    case FieldType::Color: return "4 × f32 (r, g, b, a)";
  }
  return "?";
}

#define TARMAC_VIEW_DESCRIBE(name, type, value, doc) Field{#name, FieldType::type, doc},
const std::vector<Record>& Records() {
  static const std::vector<Record> records = {
      {"CAMERA", "camera (always there; all zeros when the header says there is none)", {TARMAC_VIEW_CAMERA(TARMAC_VIEW_DESCRIBE)}},
      {"RENDERER", "renderers", {TARMAC_VIEW_RENDERER(TARMAC_VIEW_DESCRIBE)}},
      {"TEXT", "texts (3D)", {TARMAC_VIEW_TEXT(TARMAC_VIEW_DESCRIBE)}},
      {"EFFECT", "effects", {TARMAC_VIEW_EFFECT(TARMAC_VIEW_DESCRIBE)}},
      {"ANIMATOR", "animators", {TARMAC_VIEW_ANIMATOR(TARMAC_VIEW_DESCRIBE)}},
      {"TRAIL", "trails", {TARMAC_VIEW_TRAIL(TARMAC_VIEW_DESCRIBE)}},
      {"UI", "ui", {TARMAC_VIEW_UI(TARMAC_VIEW_DESCRIBE)}},
  };
  return records;
}
#undef TARMAC_VIEW_DESCRIBE

struct HeaderWord {
  const char* name;
  std::uint32_t word;
  const char* doc;
};
const std::vector<HeaderWord>& Header() {
  using W = BinaryViewWriter;
  static const std::vector<HeaderWord> header = {
      {"magic", W::kMagicWord, "0x57564D54 (\"TMVW\" in little-endian bytes)"},
      {"version", W::kVersionWord, "the binary format's version: 1"},
      {"byteLength", W::kByteLengthWord, "the buffer's length in bytes"},
      {"epoch", W::kEpochWord, "the strings' epoch: when it changes, forget every string"},
      {"frameLow", W::kFrameLowWord, "frames ticked, low 32 bits"},
      {"frameHigh", W::kFrameHighWord, "frames ticked, high 32 bits"},
      {"time", W::kTimeWord, "game seconds, a double over two words"},
      {"screenWidth", W::kScreenWidthWord, "f32: screen width in pixels"},
      {"screenHeight", W::kScreenHeightWord, "f32: screen height in pixels"},
      {"canvasWidth", W::kCanvasWidthWord, "f32: UI canvas width in canvas units"},
      {"canvasHeight", W::kCanvasHeightWord, "f32: UI canvas height"},
      {"canvasScale", W::kCanvasScaleWord, "f32: pixels per canvas unit"},
      {"hasCamera", W::kHasCameraWord, "1 when there is a main camera"},
      {"strings", W::kStringsWord, "the word where the strings section starts"},
  };
  return header;
}

}  // namespace

std::string ViewLayoutTypeScript() {
  std::string out =
      "// Generated from src/platform/view/view_layout.h by `tarmac view-layout --write`: do not edit.\n"
      "// Where everything lies in the binary view, in 4-byte words (docs/view.md): the header's words,\n"
      "// and for each kind of record its size (`words`) and each field's first word.\n\n";
  out += "export const VIEW_MAGIC = " + std::to_string(BinaryViewWriter::kMagic) + ";\n";
  out += "export const VIEW_BINARY_VERSION = " + std::to_string(BinaryViewWriter::kVersion) + ";\n\n";
  out += "export const HEADER = {\n  words: " + std::to_string(BinaryViewWriter::kHeaderWords) + ",\n";
  for (const HeaderWord& h : Header()) out += "  " + std::string(h.name) + ": " + std::to_string(h.word) + ",\n";
  out += "} as const;\n";
  for (const Record& r : Records()) {
    int at = 0;
    std::string fields;
    for (const Field& f : r.fields) {
      fields += "  " + std::string(f.name) + ": " + std::to_string(at) + ",\n";
      at += WordsOf(f.type);
    }
    out += "\nexport const " + std::string(r.name) + " = {\n  words: " + std::to_string(at) + ",\n" + fields +
           "} as const;\n";
  }
  out += "\nexport const UI_FLAGS = { image: " + std::to_string(kViewUiImage) + ", text: " +
         std::to_string(kViewUiText) + ", button: " + std::to_string(kViewUiButton) +
         ", interactable: " + std::to_string(kViewUiInteractable) + " } as const;\n";
  return out;
}

std::string ViewLayoutMarkdown() {
  std::string out = "<!-- Generated from src/platform/view/view_layout.h by `tarmac view-layout --write`. -->\n\n";
  out += "#### header (" + std::to_string(BinaryViewWriter::kHeaderWords) + " words)\n\n| word | field | meaning |\n|---|---|---|\n";
  for (const HeaderWord& h : Header())
    out += "| " + std::to_string(h.word) + " | `" + h.name + "` | " + h.doc + " |\n";
  for (const Record& r : Records()) {
    int at = 0;
    std::string rows;
    for (const Field& f : r.fields) {
      rows += "| " + std::to_string(at) + " | `" + f.name + "` | " + TypeName(f.type) + " | " + f.doc + " |\n";
      at += WordsOf(f.type);
    }
    out += "\n#### " + std::string(r.title) + " (" + std::to_string(at) + " words each)\n\n| word | field | type | meaning |\n|---|---|---|---|\n" + rows;
  }
  return out;
}

std::string WithViewLayout(std::string_view markdown) {
  const std::string_view begin = kViewLayoutBegin, end = kViewLayoutEnd;
  const std::size_t b = markdown.find(begin);
  const std::size_t e = b == std::string_view::npos ? b : markdown.find(end, b);
  if (e == std::string_view::npos) return {};
  std::string out(markdown.substr(0, b + begin.size()));
  out += "\n" + ViewLayoutMarkdown();
  out += markdown.substr(e);
  return out;
}

}  // namespace tarmac
