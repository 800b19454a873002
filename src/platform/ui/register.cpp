/*
 * Connects the UI types to scene loading: it enters them in the type registry by name and installs
 * a handler for the "ui" key of an object. That handler gets or adds the object's RectTransform
 * and writes each entry of the JSON object into it through the Vec2 codec. RegisterUiTypes has to
 * run before scene data that uses these names or the key is loaded.
 */
#include "platform/engine/scene_builder.h"
#include "platform/ui/ui.h"

namespace platform {
namespace {

void ApplyUiKey(SceneObject& o, const Json& j, LoadContext& ctx) {
  // Thrown before the component lookup, so a value of the wrong shape leaves the object without a
  // new RectTransform.
  if (!j.is_object()) throw LoadError("expected {\"anchor\", \"pivot\", \"pos\", \"size\"}, got " + j.dump());
  auto* rt = o.GetComponent<RectTransform>();
  // An existing component is changed in place, so keys left out keep the values it already has.
  if (!rt) rt = o.AddComponent<RectTransform>();
  std::string outer = ctx.field;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    // Errors raised while this key loads carry its own path, such as "ui.pos" when the outer field
    // is "ui".
    ctx.field = outer + "." + k;
    Vec2* target = k == "anchorMin"   ? &rt->anchorMin
                   : k == "anchorMax" ? &rt->anchorMax
                   : k == "pivot"     ? &rt->pivot
                   : k == "pos"       ? &rt->anchoredPosition
                   : k == "size"      ? &rt->sizeDelta
                                      : nullptr;
    try {
      if (k == "anchor") {
        Vec2 a;
        CodecOf<Vec2>()->Load(&a, it.value(), ctx);
        rt->SetAnchor(a);
      } else if (target) {
        CodecOf<Vec2>()->Load(target, it.value(), ctx);
      } else if (k != "comment") {
        ctx.Error("unknown ui key (use anchor, anchorMin, anchorMax, pivot, pos, size)");
      }
    } catch (const LoadError& e) {
      ctx.Error(e.what());
    }
  }
  ctx.field = outer;
}

}  // namespace

void RegisterUiTypes() {
  TypeRegistry::Register<RectTransform>("RectTransform");
  TypeRegistry::Register<Canvas>("Canvas");
  TypeRegistry::Register<Graphic>("Graphic");
  TypeRegistry::Register<Text>("Text");
  TypeRegistry::Register<Image>("Image");
  TypeRegistry::Register<RawImage>("RawImage");
  TypeRegistry::Register<Selectable>("Selectable");
  TypeRegistry::Register<Button>("Button");
  TypeRegistry::Register<Slider>("Slider");
  TypeRegistry::Register<Dropdown>("Dropdown");
  TypeRegistry::Register<Toggle>("Toggle");
  TypeRegistry::Register<PointerEvents>("PointerEvents");
  TypeRegistry::Register<RectOffset>("RectOffset");
  TypeRegistry::Register<VerticalLayoutGroup>("VerticalLayoutGroup");
  TypeRegistry::Register<Mask>("Mask");
  SceneBuilder::RegisterObjectKey("ui", ApplyUiKey);
}

}  // namespace platform
