#pragma once
// Scene and interface files (JSON) → objects, components and behaviours.
//
//   {"objects": [ {"name": "Door1", "pos": [0,1,2], "rot": [0,90,0], "scale": [1,1,1], "active": true,
//                  "shape": "box", "size": [1,2,0.1], "color": "#8899aa", "texture": "", "emissive": "#000000",
//                  "unlit": false, "doubleSided": false,
//                  "background": false (sky, stars: drawn only where nothing else covers),
//                  "collider": "box" | {"type": "box"|"mesh", "center": [..], "size": [..], "enabled": true},
//                  "light": {"kind": "point"|"directional", "color": "#ffffff", "intensity": 1, "range": 6},
//                  "rect": {"anchorMin": [0,0], "anchorMax": [1,1], "pivot": [0.5,0.5], "pos": [0,0], "size": [0,0]},
//                  "behaviours": [ {"type": "Image", "sprite": "02_UI/x", "color": "#ffffff"} ],
//                  "children": [ ... ] } ] }
//
// References to objects are paths from a root ("Room/Door1"); a behaviour reference
// names the object that carries a behaviour of the field's type.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/object.h"

namespace lr {

class Engine;

struct LoadErrors {
  std::vector<std::string> list;  // "file: object 'A/B': field 'x': message"
  bool ok() const { return list.empty(); }
  std::string Joined() const;
};

// Loads one file into the scene (objects appended as new roots). References are resolved by ResolveReferences.
bool LoadSceneFile(Scene& scene, const std::string& file, LoadErrors& errors);
bool LoadSceneText(Scene& scene, const std::string& text, const std::string& fileLabel, LoadErrors& errors);
// The same from a parsed file (read and parsed elsewhere, as on a worker thread).
bool LoadSceneTree(Scene& scene, const nlohmann::json& tree, const std::string& fileLabel, LoadErrors& errors);
// How messages name a scene file: its path under assets/.
std::string SceneFileLabel(const std::string& file);
// After every file is loaded: resolve the pending references. With `more` (files still to
// come), a reference whose objects are not all loaded yet keeps waiting without a fault.
bool ResolveReferences(Scene& scene, LoadErrors& errors, bool more = false);
// The behaviours whose references still wait for objects of files to come.
std::vector<Behaviour*> WaitingOwners(Scene& scene);
// The file names of an index text; false (with the reason) when it is no index at all.
bool ParseSceneIndex(const std::string& text, const std::string& label, std::vector<std::string>* files,
                     LoadErrors& errors);
// Loads the files listed in <assets>/scene/<indexFile> ({"files": ["room.json", "ui.json"]}).
bool LoadSceneIndex(Scene& scene, const std::string& assetsDir, const std::string& indexFile, LoadErrors& errors);

// The order of play (settings/play_order.json): its parts in order, each with the scene
// files it loads and the patterns (ECMAScript) of the asset paths of its pictures and sounds.
// A scene file no part names belongs to the first part (the title's).
struct PlayPart {
  std::string name;
  std::vector<std::string> scenes;
  std::vector<std::string> files;
};
bool ParsePlayOrder(const std::string& text, const std::string& label, std::vector<PlayPart>* parts,
                    LoadErrors& errors);
// The part of the order each file of `files` belongs to (0 for the first, and for those no
// part names).
std::vector<size_t> PartOfEach(const std::vector<PlayPart>& parts, const std::vector<std::string>& files);

// A behaviour's public fields as JSON (references as paths).
nlohmann::ordered_json DumpFields(Behaviour* b);

// Colour text "#rrggbb" / "#rrggbbaa" → rgba 0..1.
bool ParseColor(const nlohmann::json& j, vec4& out);

}  // namespace lr
