#include "sim_scene.h"

#include <cmath>
#include <cstdio>
#include <map>

namespace tarmac::tool::sim {
namespace {

std::map<std::string, SceneSim, std::less<>>& Table() {
  static std::map<std::string, SceneSim, std::less<>> table;
  return table;
}

std::string Number(double v, bool json) {
  if (!std::isfinite(v)) return json ? "null" : (std::isnan(v) ? "nan" : (v > 0 ? "inf" : "-inf"));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string Render(const Summary::Value& v, bool json) {
  struct Visitor {
    bool json;
    std::string operator()(std::int64_t i) const { return std::to_string(i); }
    std::string operator()(double d) const { return Number(d, json); }
    std::string operator()(const std::string& s) const { return json ? Quoted(s) : s; }
    std::string operator()(const std::vector<std::int64_t>& l) const {
      std::string out = json ? "[" : "";
      for (size_t i = 0; i < l.size(); ++i) out += (i ? (json ? "," : " ") : "") + std::to_string(l[i]);
      return json ? out + "]" : out;
    }
    std::string operator()(const std::vector<double>& l) const {
      std::string out = json ? "[" : "";
      for (size_t i = 0; i < l.size(); ++i) out += (i ? (json ? "," : " ") : "") + Number(l[i], json);
      return json ? out + "]" : out;
    }
  };
  return std::visit(Visitor{json}, v);
}

}  // namespace

std::string Summary::ToText() const {
  std::string out;
  for (auto& [key, value] : items_) out += key + ": " + Render(value, false) + "\n";
  return out;
}

std::string Summary::ToJson() const {
  std::string out = "{";
  for (size_t i = 0; i < items_.size(); ++i) {
    if (i) out += ",";
    out += Quoted(items_[i].first) + ":" + Render(items_[i].second, true);
  }
  return out + "}";
}

bool RegisterSceneSim(std::string scene, SceneSim parts) {
  return Table().emplace(std::move(scene), std::move(parts)).second;
}

const SceneSim* FindSceneSim(std::string_view scene) {
  auto it = Table().find(scene);
  return it == Table().end() ? nullptr : &it->second;
}

}  // namespace tarmac::tool::sim
