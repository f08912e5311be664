#include "lighting/default_key_lights.h"

#include <vector>

#include "store/data_store.h"

namespace {

// The HID usages of W, A, S, D, Up, Left, Down, Right, in this order.
constexpr int32_t kDefaultKeys[] = {26, 4, 22, 7, 82, 80, 81, 79};

}  // namespace

bool InitDefaultKeyLights(DataStore& store, int32_t profile) {
  std::vector<KeyLightData> lights;
  for (int32_t keyCode : kDefaultKeys) {
    KeyLightData light;
    light.profile = profile;
    light.light_id = KEY_LIGHT_SET_ID;
    light.key_code = keyCode;
    light.key_rgb = kDefaultKeyLightColour;
    lights.push_back(light);
  }
  return store.ReplaceKeyLights(lights) == static_cast<int32_t>(lights.size());
}
