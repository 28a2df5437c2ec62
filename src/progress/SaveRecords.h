#pragma once
// The record classes stored in the save files. They are the save-file layer's typed records, so
// what the holders keep in memory is exactly what their files hold (null slots, list capacity and
// modification count included) and a load followed by a save rewrites the same content.

#include <array>
#include <string_view>

#include "platform/nrbf/SaveFiles.h"

namespace starvane {

/// A runtime generic list as stored: items (a null slot is nullopt), capacity, `_version`.
template <class T>
using SaveList = nrbf::SaveList<T>;

using HighwayLevel = nrbf::HighwayLevel;
using HighwayLevels = nrbf::HighwayLevels;
using InvadersLevel = nrbf::InvadersLevel;
using InvadersLevels = nrbf::InvadersLevels;
using Resource = nrbf::Resource;
using ShipLoadout = nrbf::ShipLoadout;
using UnlockableObject = nrbf::UnlockableObject;
using CodeReward = nrbf::CodeReward;
using Codes = nrbf::Codes;
using Rating = nrbf::Rating;
using Tutorial = nrbf::Tutorial;

/// One save file: its name in the data directory and the root object it holds.
struct SaveFileInfo {
  std::string_view name;  ///< file name
  nrbf::SaveRoot root;    ///< expected root shape
};

/// The eight save files, in holder order.
inline constexpr std::array<SaveFileInfo, 8> kSaveFiles{{
    {"sv-hwlevel.dat", nrbf::SaveRoot::HighwayLevels},
    {"sv-sinlevel.dat", nrbf::SaveRoot::InvadersLevels},
    {"sv-resource.dat", nrbf::SaveRoot::Resource},
    {"sv-loadout.dat", nrbf::SaveRoot::ShipLoadoutList},
    {"sv-unlocked.dat", nrbf::SaveRoot::UnlockableObjectList},
    {"sv-promo.dat", nrbf::SaveRoot::Codes},
    {"sv-rating.dat", nrbf::SaveRoot::Rating},
    {"sv-tutorial.dat", nrbf::SaveRoot::TutorialList},
}};

}  // namespace starvane
