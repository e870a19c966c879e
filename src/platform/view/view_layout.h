// The binary view's layout, stated once: every record's fields in order, each with its type and
// what it means. These tables drive the C++ writer (binary_view.cpp), the front end's reader
// (web/src/view_layout.ts, generated from them by ViewLayoutTypeScript) and the tables of
// docs/view.md (ViewLayoutMarkdown); a test checks that the two files say what the tables say,
// and `tarmac view-layout --write` brings them up to date.
//
// Each table is a list of F(name, type, value, description): `value` is an expression of the
// item `x` being written (view.h, view_scan.h). Types, each a whole number of 4-byte words:
//   U32 (1), F32 (1), Bool (1: 0 or 1), Str (1: a string id, 0 for ""), Id (2: low and high
//   32 bits of an element id), Vec3 (3 f32), Quat (4 f32: x, y, z, w), Color (4 f32: r, g, b, a).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarmac {

// Bits of the ui record's `flags`.
enum ViewUiFlag : std::uint32_t { kViewUiImage = 1, kViewUiText = 2, kViewUiButton = 4, kViewUiInteractable = 8 };

#define TARMAC_VIEW_CAMERA(F)                                                                          \
  F(id, Id, x.id, "the camera's component id")                                                         \
  F(position, Vec3, x.position, "world position")                                                      \
  F(rotation, Quat, x.rotation, "world rotation; the camera looks along its +z")                       \
  F(fieldOfView, F32, x.fieldOfView, "vertical angle in degrees (perspective)")                        \
  F(near, F32, x.nearClipPlane, "near clip plane")                                                      \
  F(far, F32, x.farClipPlane, "far clip plane")                                                         \
  F(orthographic, Bool, x.orthographic, "orthographic projection")                                     \
  F(orthographicSize, F32, x.orthographicSize, "half the view's height in world units (orthographic)") \
  F(background, Color, x.background, "background colour")

#define TARMAC_VIEW_RENDERER(F)                                                                              \
  F(id, Id, x.id, "the renderer's component id")                                                             \
  F(mesh, Str, x.mesh, "a primitive (Cube, Sphere, Capsule, Cylinder, Plane, Quad) or a mesh asset's name")  \
  F(material, Str, x.material, "the drawn material's name (\"\" without one)")                              \
  F(position, Vec3, x.transform.position, "world position")                                                  \
  F(rotation, Quat, x.transform.rotation, "world rotation")                                                  \
  F(scale, Vec3, x.transform.scale, "world scale")                                                           \
  F(color, Color, x.color, "the material's colour")                                                          \
  F(animator, Id, x.animator, "the animator driving it (on its object or a parent), or 0")                   \
  F(role, U32, static_cast<std::uint32_t>(x.role), "what it shows, set in content: 0 a mesh, 1 a plane model") \
  F(level, U32, static_cast<std::uint32_t>(x.level < 0 ? 0 : x.level), "a plane model's level, 1 to 9 (else 0)")

#define TARMAC_VIEW_TEXT(F)                                                   \
  F(id, Id, x.id, "the 3D text's component id")                               \
  F(text, Str, x.text, "the words")                                           \
  F(position, Vec3, x.transform.position, "world position")                   \
  F(rotation, Quat, x.transform.rotation, "world rotation")                   \
  F(scale, Vec3, x.transform.scale, "world scale")                            \
  F(color, Color, x.color, "colour; alpha is the opacity")                    \
  F(fontSize, F32, x.fontSize, "the height of a line in world units at scale 1")

#define TARMAC_VIEW_EFFECT(F)                                                                                  \
  F(id, Id, x.id, "the effect's component id")                                                                 \
  F(effect, Str, x.effect, "the effect's name")                                                                 \
  F(position, Vec3, x.position, "world position")                                                              \
  F(playCount, U32, static_cast<std::uint32_t>(x.playCount), "grows by one at every play: start it when it grew") \
  F(playing, Bool, x.playing, "a play lasts")                                                                    \
  F(kind, U32, static_cast<std::uint32_t>(x.kind), "how it looks, set in content: 0 confetti, 1 coins, 2 smoke, 3 splash") \
  F(color, Color, x.color, "its colour, set in content")

#define TARMAC_VIEW_ANIMATOR(F)                                          \
  F(id, Id, x.id, "the animator's component id")                          \
  F(controller, Str, x.controller, "the animation state machine's name")  \
  F(trigger, Str, x.trigger, "the last trigger fired (\"\" before the first)") \
  F(triggerCount, U32, static_cast<std::uint32_t>(x.triggerCount), "triggers fired so far")

#define TARMAC_VIEW_TRAIL(F)                                                     \
  F(id, Id, x.id, "the trail's component id")                                     \
  F(position, Vec3, x.position, "the trail's head, in world space")               \
  F(time, F32, x.time, "seconds a point of the ribbon lasts")                      \
  F(width, F32, x.width, "width in world units")                                   \
  F(color, Color, x.color, "colour")                                                \
  F(emitting, Bool, x.emitting, "new points are added")

#define TARMAC_VIEW_UI(F)                                                                                        \
  F(id, Id, x.id, "the element's object id")                                                                     \
  F(parent, Id, x.parent, "the nearest UI element above it, or 0")                                               \
  F(x, F32, x.rect.x, "left edge, canvas units from the left")                                                   \
  F(y, F32, x.rect.y, "bottom edge, canvas units from the bottom")                                               \
  F(width, F32, x.rect.width, "width in canvas units")                                                           \
  F(height, F32, x.rect.height, "height in canvas units")                                                        \
  F(flags, U32, ViewUiFlags(x), "1 an image, 2 a text, 4 a button, 8 the button is interactable")               \
  F(sprite, Str, x.image ? x.image->sprite : std::string_view(), "image: the sprite")                            \
  F(imageColor, Color, x.image ? x.image->color : Color{}, "image: colour")                                       \
  F(imageType, U32, x.image ? static_cast<std::uint32_t>(x.image->type) : 0u, "image: 0 simple, 1 filled")      \
  F(fillMethod, U32, x.image ? static_cast<std::uint32_t>(x.image->fillMethod) : 0u,                            \
    "image: 0 horizontal, 1 vertical, 2 radial")                                                                 \
  F(fillAmount, F32, x.image ? x.image->fillAmount : 1.0f, "image: the part shown, 0 to 1 (filled images)")     \
  F(text, Str, x.text ? x.text->text : std::string_view(), "text: the words")                                    \
  F(textColor, Color, x.text ? x.text->color : Color{}, "text: colour")                                           \
  F(fontSize, F32, x.text ? x.text->fontSize : 0.0f, "text: font size in canvas units")                          \
  F(textRole, U32, x.text ? static_cast<std::uint32_t>(x.text->role) : 0u,                                        \
    "text: what it shows, set in content: 0 a label, 1 the balance, 2 a price")                                  \
  F(action, Str, x.action, "button: the operations its click is bound to in content, each once, space-separated") \
  F(name, Str, x.name, "the element's object name")

// The generated files (see the banner): the reader's layout module and docs/view.md's tables.
std::string ViewLayoutTypeScript();
std::string ViewLayoutMarkdown();
// `markdown` (docs/view.md) with the tables between its kViewLayoutBegin and kViewLayoutEnd
// lines replaced by ViewLayoutMarkdown(); empty when the lines are not there.
inline constexpr const char* kViewLayoutBegin = "<!-- view-layout: begin -->";
inline constexpr const char* kViewLayoutEnd = "<!-- view-layout: end -->";
std::string WithViewLayout(std::string_view markdown);

}  // namespace tarmac
