/*
 * Turns RGBA pixels into PNG bytes in memory, then puts them on disk through a temporary file; an
 * empty vector is how the first step tells the second it failed.
 */
#include "platform/render/png.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <fstream>
#include <system_error>

namespace platform::render {

std::vector<uint8_t> EncodePng(int width, int height, std::span<const uint8_t> rgba) {
  std::vector<uint8_t> out;
  // Widened to size_t before multiplying, so large sizes don't overflow int; 2x2 needs 16 bytes,
  // and extra ones are ignored.
  if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) return out;
  auto sink = [](void* ctx, void* data, int size) {
    auto* v = static_cast<std::vector<uint8_t>*>(ctx);
    auto* p = static_cast<const uint8_t*>(data);
    v->insert(v->end(), p, p + size);
  };
  // Rows are tightly packed, hence the stride of width * 4; clearing drops whatever the sink took
  // before a failure.
  if (!stbi_write_png_to_func(sink, &out, width, height, 4, rgba.data(), width * 4)) out.clear();
  return out;
}

bool WritePng(const std::filesystem::path& file, int width, int height, std::span<const uint8_t> rgba,
              std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  std::vector<uint8_t> png = EncodePng(width, height, rgba);
  if (png.empty()) return fail("cannot encode a " + std::to_string(width) + "x" + std::to_string(height) + " picture");
  // Beside the target, so the rename needn't cross filesystems.
  std::filesystem::path tmp = file;
  tmp += ".part";
  std::error_code ec;
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return fail("cannot write " + file.string());
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    // Closing flushes the buffer, so the check below also catches late write errors.
    out.close();
    if (!out) {  // a full disk, say: no half-written temporary is left behind
      std::filesystem::remove(tmp, ec);
      return fail("cannot write " + file.string());
    }
  }
  std::filesystem::rename(tmp, file, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    return fail("cannot write " + file.string());
  }
  return true;
}

}  // namespace platform::render
