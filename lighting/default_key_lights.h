#pragma once
// The per-key colour set a fresh database starts with.
#include <cstdint>

class DataStore;

// The per-key colour set's light id (it is not a row of t_light_data).
inline constexpr int32_t KEY_LIGHT_SET_ID = 128;
inline constexpr int32_t kDefaultKeyLightColour = 0xFFFFFF;  // white, 0x00BBGGRR

// Replaces the per-key colour set (shared by every profile) with white for W, A, S, D and the
// four arrow keys, saved by `profile`. Either the whole new set is stored or the old one
// stays; answers whether the new one is stored.
bool InitDefaultKeyLights(DataStore& store, int32_t profile);
