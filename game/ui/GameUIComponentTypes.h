// The game's UI components a template may name: "CurveMono" (see
// CurveMono.h for its properties) and "ImageRingCircle" (see
// ImageRingCircle.h), whose "sprite" property names an atlas sprite of the
// content package "spriteatlas"/"spriteatlas":
//   {"type": "ImageRingCircle", "sprite": {"atlas": "GameMainAtlas", "name": "sweep"},
//    "segements": 120, "maxAngle": 90, "innerRadiusScale": 1, "outerRadiusScale": 0.3}
// A sprite the content lacks is a load error of the template. Call once at
// start-up, before the first template is instantiated (idempotent; it also
// registers the input components). Main thread only.
#pragma once

void RegisterGameUIComponentTypes();
