/*
 * Keeps one process-wide map from scene name to that scene's bot and summary factories, and turns
 * a Summary into text or JSON. Both output forms walk the entries in the order they were added and
 * pick the formatting by the type the variant holds, ToText through Render and ToJson through
 * WriteJson. The two visitors are separate, so a new alternative in Summary::Value needs handling
 * in both.
 */
#include "sim_scene.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "platform/format/json_writer.h"

namespace tarmac::tool::sim {
namespace {

// Built on the first call, so registrations from other files' static initialisers work in whatever
// order those files are initialised. std::less<> lets a lookup compare a string_view without
// building a std::string.
std::map<std::string, SceneSim, std::less<>>& Table() {
  static std::map<std::string, SceneSim, std::less<>> table;
  return table;
}

// Non-finite values are spelled by hand because printf's spelling varies between platforms. Others
// keep up to ten significant digits without trailing zeros: 1234567.891234 becomes "1234567.891",
// 0.50 becomes "0.5".
std::string TextNumber(double v) {
  if (!std::isfinite(v)) return std::isnan(v) ? "nan" : (v > 0 ? "inf" : "-inf");
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

// "key: value" text.
std::string Render(const Summary::Value& v) {
  struct Visitor {
    std::string operator()(std::int64_t i) const { return std::to_string(i); }
    std::string operator()(double d) const { return TextNumber(d); }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(const std::vector<std::int64_t>& l) const {
      std::string out;
      // The separator goes before each value but the first, so an empty list gives empty text.
      for (size_t i = 0; i < l.size(); ++i) out += (i ? " " : "") + std::to_string(l[i]);
      return out;
    }
    std::string operator()(const std::vector<double>& l) const {
      std::string out;
      for (size_t i = 0; i < l.size(); ++i) out += (i ? " " : "") + TextNumber(l[i]);
      return out;
    }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(const std::vector<std::vector<std::int64_t>>& rows) const {
      std::string out;  // rows joined by ", ", values by ":" ("0:0:3, 1:1:0")
      for (size_t i = 0; i < rows.size(); ++i) {
        if (i) out += ", ";
        for (size_t k = 0; k < rows[i].size(); ++k) out += (k ? ":" : "") + std::to_string(rows[i][k]);
      }
      return out;
    }
  };
  return std::visit(Visitor{}, v);
}

void WriteJson(JsonWriter& w, const Summary::Value& v) {
  struct Visitor {
    JsonWriter& w;
    void operator()(std::int64_t i) const { w.Int(i); }
    void operator()(double d) const { w.Number(d, 10); }
    void operator()(const std::string& s) const { w.String(s); }
    void operator()(const std::vector<std::int64_t>& l) const {
      bool first = true;
      w.Char('[');
      for (std::int64_t i : l) w.Separator(first), w.Int(i);
      w.Char(']');
    }
    void operator()(const std::vector<double>& l) const {
      bool first = true;
      w.Char('[');
      for (double d : l) w.Separator(first), w.Number(d, 10);
      w.Char(']');
    }
    void operator()(bool b) const { w.Bool(b); }
    void operator()(const std::vector<std::vector<std::int64_t>>& rows) const {
      bool first = true;
      w.Char('[');
      // Each row goes back through this visitor's integer-list overload, which has its own
      // `first`, so commas inside a row don't affect those between rows.
      for (const auto& row : rows) w.Separator(first), (*this)(row);
      w.Char(']');
    }
  };
  std::visit(Visitor{w}, v);
}

}  // namespace

std::string Summary::ToText() const {
  std::string out;
  for (auto& [key, value] : items_) out += key + ": " + Render(value) + "\n";
  return out;
}

std::string Summary::ToJson() const {
  JsonWriter w;
  bool first = true;
  w.Char('{');
  for (auto& [key, value] : items_) {
    w.Separator(first);
    w.String(key);
    w.Char(':');
    WriteJson(w, value);
  }
  w.Char('}');
  return w.Take();
}

bool RegisterSceneSim(std::string scene, SceneSim parts) {
  // emplace leaves an existing entry alone: the first registration of a name wins and a later one
  // gets false.
  return Table().emplace(std::move(scene), std::move(parts)).second;
}

const SceneSim* FindSceneSim(std::string_view scene) {
  auto it = Table().find(scene);
  // The pointer stays good as more scenes register, since std::map doesn't move its nodes and
  // nothing here erases one.
  return it == Table().end() ? nullptr : &it->second;
}

}  // namespace tarmac::tool::sim
