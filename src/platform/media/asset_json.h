// Reading asset descriptions: typed keys with ranges, colours, and content files by asset name.
// Every helper throws LoadError with a message that names the key and what was wrong.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/codecs.h"
#include "platform/engine/math.h"

namespace platform::media_detail {

// Rejects keys a description does not know, so that a misspelt key is an error, not a default.
void CheckKeys(const Json& desc, const std::vector<const char*>& known, const char* what);

float Number(const Json& desc, const char* key, float def, float lo, float hi);
int Integer(const Json& desc, const char* key, int def, int lo, int hi);
bool Flag(const Json& desc, const char* key, bool def);
std::string Text(const Json& desc, const char* key, const std::string& def);
Vec2 Pair(const Json& desc, const char* key, Vec2 def);
Vec3 Triple(const Json& desc, const char* key, Vec3 def);
Vec4 Quad(const Json& desc, const char* key, Vec4 def);
Color ColorValue(const Json& value, LoadContext& ctx, const std::string& key);
Color ColorKey(const Json& desc, const char* key, Color def, LoadContext& ctx);

// content/<folder>/<name><ext> for an asset name such as "vehicles/dirt". Names that would leave
// the folder ("..", absolute paths, backslashes) are refused.
std::filesystem::path ContentFile(const std::string& folder, const std::string& name, const std::string& ext);
bool ValidAssetName(const std::string& name);
std::filesystem::path ContentDir();

// A name for an inline description: its "name" key, else "<kind>@<where it was written>".
std::string InlineName(const Json& desc, const char* kind, const LoadContext& ctx);

}  // namespace platform::media_detail
