#pragma once
// The two components that shape the enemies' paths.
//   spawn     on a spawn point "스폰" + p: chains its children into one path when shown
//             (children A, B, C become A -> B -> C); a node's own children are kept, so
//             branches made in the scene survive.
//   findnext  on a waypoint (a trigger): a monster heading here that stays within 4 units
//             goes on to one of the waypoint's children, chosen at random. A waypoint
//             without children ends the path.
#include "engine/behaviour.h"

namespace game {

class spawn : public eng::Component<spawn> {
public:
    static constexpr const char* kType = "spawn";
    void OnShow() override;
};

class findnext : public eng::Component<findnext> {
public:
    static constexpr const char* kType = "findnext";
    static constexpr float kReach = 4;
    void OnContactStay(eng::Collider& other) override;
};

}  // namespace game
