// A component's field reached the way scene data and the automation driver reach it: by its
// registered name. Tests wire scene references a component keeps to itself through this, and the
// level bot looks at the controller's panels with it, as a player looks at the screen. A name the
// type does not register, or another type than the field's, throws.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/engine/component.h"
#include "platform/engine/type_registry.h"

namespace game {

template <typename T, typename C>
auto& RegisteredField(C& component, std::string_view name) {
  using Result = std::conditional_t<std::is_const_v<C>, const T, T>;
  const platform::TypeDesc* type = component.type();
  const platform::FieldDesc* field = type ? type->FindField(name) : nullptr;
  if (!field)
    throw std::logic_error(std::string(name) + " is not a registered field of " +
                           (type ? type->name : "this component"));
  if (field->codec != platform::CodecOf<T>())
    throw std::logic_error(type->name + "." + std::string(name) + " is a " + field->codec->typeName() +
                           ", not the type asked for");
  return *static_cast<Result*>(field->address(const_cast<std::remove_const_t<C>*>(&component)));
}

}  // namespace game
