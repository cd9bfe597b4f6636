// ImageRingCircle: an image drawn as a ring sector, a band between two radii
// sweeping maxAngle degrees counter-clockwise from the positive x axis
// (clockwise for a negative angle) around the rect's pivot. With
// isIncreasedAlpha it fades in along the sweep, from transparent at its
// start to alphaMax (on the 0..255 scale) at its end.
//
// Mesh: for i = 0..segements, theta = i * (2 pi / segements) * (maxAngle / 360),
// points A_i on radius r1 = w/2 * innerRadiusScale and B_i on
// r2 = w/2 * outerRadiusScale (w, h the rect's size); quad i (i >= 1) is
// A_(i-1), A_i, B_i, B_(i-1) with the triangles (A_(i-1), A_i, B_i) and
// (A_(i-1), B_i, B_(i-1)). The sprite's rect is mapped onto the rect,
// centred on the pivot. The faded alpha of pair i is the integer part of
// alphaMax * i / (segements + 1).
//
// The mesh is kept between frames and rebuilt when anything it depends on
// changes, when SetVerticesDirty() is called, and, with isRefresh, every
// frame. Template properties: the fields below by name (numbers and flags),
// plus the Image's "color" ([r, g, b, a] in 0..1). Main thread only.
#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>

#include "engine/ui/Image.h"

class ImageRingCircle : public Gs::Image {
 public:
  // The most quads a template may ask for.
  static constexpr int kMaxTemplateSegments = 100000;

  int segements = 5000;           // quads in the sector
  float maxAngle = 360;           // degrees; the sign gives the direction
  float innerRadiusScale = 1;     // first radius, as a fraction of half the rect's width
  float outerRadiusScale = 0.3f;  // second radius, likewise
  bool isRefresh = false;         // rebuild the mesh every frame
  bool isIncreasedAlpha = true;   // fade the alpha in along the sector
  float alphaMax = 60;            // alpha reached at the end when fading

  // maxAngle = angle when it is greater than -180, else angle + 360.
  void SetMaxAngle(float angle) { maxAngle = angle > -180 ? angle : angle + 360; }
  void SetRefresh(bool b) { isRefresh = b; }
  // The next mesh request builds the mesh anew.
  void SetVerticesDirty() { dirty = true; }

  void PopulateMesh(Gs::UIMesh& mesh) override;
  // Fills the fields from template properties; throws std::invalid_argument on bad ones.
  void ApplyTemplateProperties(const nlohmann::json& properties);

  // How many times the mesh was built (it is reused otherwise).
  int meshBuildCount() const { return builds; }

 protected:
  void Update() override;

 private:
  struct Inputs {
    float w = 0, h = 0;
    const Gs::Sprite* sprite = nullptr;
    float spriteX = 0, spriteY = 0, spriteW = 0, spriteH = 0;
    int textureW = 0, textureH = 0;
    Gs::Color color;
    int segements = 0;
    float maxAngle = 0, innerRadiusScale = 0, outerRadiusScale = 0, alphaMax = 0;
    bool isIncreasedAlpha = false;
    bool operator==(const Inputs&) const = default;
  };
  Inputs CurrentInputs() const;
  void Build(const Inputs& in);

  Gs::UIMesh cached;
  Inputs built;
  bool dirty = true;
  int builds = 0;
};
