// Pictures drawn from a short description, so that content needs no binary image files: a base
// pattern, an optional built-in icon and any number of shape layers, all antialiased.
//
// {"size": [w, h], "pattern": "solid|checker|gradient|circle|rounded|none", "color": c,
//  "color2": c (checker and gradient), "cells": n (checker), "radius": px (rounded),
//  "direction": "vertical|horizontal" (gradient), "icon": name, "iconColor": c,
//  "layers": [{"shape": "circle|ring|arc|rect|line|polygon|star", "color": c, "cut": bool, ...}]}
//
// Layer coordinates are in the unit square centred on the picture (0,0 bottom left, 1,1 top
// right of the largest centred square); lengths are fractions of that square's side.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/type_registry.h"
#include "platform/media/texture.h"

namespace platform::media_detail {

// Keys of a procedural picture description (for the texture and sprite loaders' key checks).
const std::vector<const char*>& ProceduralKeys();
bool IsProcedural(const Json& desc);

// Draws the description into a new texture. Throws LoadError naming the bad key.
std::shared_ptr<Texture> DrawProcedural(const Json& desc, LoadContext& ctx);

// Names of the built-in icons.
std::vector<std::string> IconNames();

}  // namespace platform::media_detail
