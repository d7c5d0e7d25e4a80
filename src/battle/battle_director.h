#pragma once
// The battle director: the part of the controller that runs a battle, from the stage set-up and
// the battle clock to the move orders, the attack pass, the in-battle panel and the stage end.
// The controller hands it out (CoreSystem::battle()); the records it works on (the battle
// values, the slots, the pools, the player record) are the controller's, reached through the
// controller it belongs to. The units reach it through the controller's events().
//
// Slot numbering: battle slot n is 1..5 in ingamelevel and ingamerestime (index n) and in
// object names, and n − 1 in playerdebuf, batchtank and playingtank.
#include <string>

#include "core/constants.h"
#include "engine/math.h"
#include "engine/routine.h"

namespace eng {
class Object;
}

namespace game {

class CoreSystem;
struct MonsterBattle;

class BattleDirector {
public:
    // --- the title touch (battle_clock.cpp) -----------------------------------------------
    // The title touch: the per-frame battle and menu tick may run from now on, measured from
    // this moment (battle_clock.cpp).
    void AddResultToTime();

    // --- object pools (battle_pools.cpp) -----------------------------------------------------
    // Takes the in-battle texts and fills every pool once; called by AfterLoad.
    void InitObject();

    // --- support skills and buff areas (battle_skills.cpp) ---------------------------
    // Selects a support skill; selecting the selected one again deselects it.
    void SelectPlayerSkill(pskill type);
    // The selection marks of the two skill buttons.
    void SkillReadyRen();
    // Casts the selected skill at a field point when it is ready and a strike object is free;
    // the selection ends either way.
    void UsePlayerSkill(eng::Vec2 getpos);
    // The current map's buff areas, each free and of its kind.
    void SetBufArea();

    // --- battle clock (battle_clock.cpp) ---------------------------------------------
    void CheckTimer();
    // Brings back the destroyed tank of slot 1..5 when its respawn countdown ends.
    void TankResTime(int selecttank);
    void CheckNeedMoney();   // the five summon price labels
    void RenewTankInfo();    // the tank info panel of slot selectintank
    void LifeAndBolt();      // HP gauges, base life, bolts
    // Starts a countdown of getskiptime seconds; kFrozen freezes the battle, kWaveBreakSkip
    // is a wave break whose length comes from difficulty and bunkers destroyed.
    void SetMonsterSkip(float getskiptime);
    // Ends the countdown; after a wave break the timeline moves on to the next wave.
    void GetMonsterSkip();

    // --- move orders, tank movement and camera (battle_move.cpp) -----------------------
    // Picks up the tank of slot 1..5 for a drag; a stunned tank outside a defence area is
    // refused (movingtank false).
    void OrderMove(int gettank);
    // A move order for slot 1..5: its marker goes to the point and a route is found to it,
    // replacing the old one.
    void SetMovePoint(int gettank, eng::Vec2 getpos);
    // A route for slot index 0..4 from its battle object to getpos; straight while stopmove.
    void SetMovePointPathFind(int gettank, eng::Vec3 getpos);
    // One movement step of the five slots along their routes (the battle tick, every frame).
    void PathFindTankMove();
    // Keeps the battle camera's local position over the map mapsize.
    void CameraCheck();

    // --- stage set-up and battle start (battle_start.cpp) ------------------------------
    // Starts the battle of stage g_gamelevel. A stage without its map or a complete wave
    // script is refused before anything changes (logged): false.
    bool GameStart();
    // Builds stage rounddata.mapnum − 1; false (logged, nothing built) when its map or wave
    // script is missing.
    bool SetLevel();
    void PlayerPosInit();
    void ResetTankPos();
    // The map object of the current stage, "맵모음 / 맵" + mapnum, or nullptr.
    eng::Object* CurrentMap() const;
    // Spawn point of slot 1..5 on the current map, or nullptr.
    eng::Object* TankSpawn(int slot) const;

    // --- battle slots (battle_slots.cpp) -----------------------------------------------
    // Rebuilds the five battle objects from the deployment and resets the slot state.
    void PlayerReset();
    // Assembles battle object selectslot + 1 (selectslot 0..4) from tank kind k; hides it for 0.
    void SelectPlonDataLoad(int selectslot, int k);
    // The summon button of slot 1..5: starts the summon when the bolts cover the price.
    void TankSummon(int selecttank);
    // Pays the price and brings slot 1..5 onto the field (the summon routine's second step).
    void IngameTankRecall(int selecttank);
    // Tutorial: 3 s of real time after the summon press, the two level-up marks of battle
    // tank 1 light up. Runs on the controller; reaches it through SharedSystem().
    static eng::Routine Tutorial8();
    void ChangeIngameTankIcon();
    // Plays an effect at playobj from the first free effect object; none free: nothing.
    void PlayerEffectPlay(const std::string& effect, eng::Object* playobj);

    // --- the enemies --------------------------------------------------------------------------
    // One frame step of enemy pool entry `index` (active).
    void EnemyStep(int index);
    // One monster of a type at spawn point "스폰" + smonpoint (1..6) of the current map; a full
    // pool, a missing point or an unknown type spawns nothing.
    void MonsterCreate(int monstertype, int smonpoint);
    // The enemy buildings at the current map's "적기지" markers, types from the stage record.
    void SetEnemyBase();
    // What a monster needs to know of the battle, as of now.
    MonsterBattle MonsterBattleNow();

    // --- attack pass and target choice (attack_pass.cpp) --------------------------
    // Once per attack step: heal, attack timers, target upkeep, aim and fire for slots 0..4.
    void AttackPass();
    // Drops the tank's target when it left `distance`; leaves the best candidate in ttarget[4].
    void TankCheckTarget(float distance, eng::Object* fromobj, int tank);
    // The best monster not yet in the salvo into mtarget[tn].
    void MissileCheckTarget(float distance, eng::Object* fromobj, int tank, int tn);
    // The salvo; a routine, so it reaches the controller through SharedSystem().
    static eng::Routine SetMissileTarget(int btank);
    static eng::Routine ShootMissileTarget(int btank);
    void TtargetReset();
    // Unsigned angle in degrees between getobj's up direction and the direction to a point.
    float GetAngle(eng::Object* getobj, eng::Vec3 getlookposition) const;

    // --- stage end (stage_end.cpp) ---------------------------------------------------
    void StartMB();          // shows the goal panel
    void MissionCheck();     // the goal panel's confirm: the opening countdown starts
    void GameOver();         // defeat; nothing once the battle is decided
    void CheckGameClear();   // the main tower fell; nothing once the battle is decided
    void GameClear();        // victory: rewards, first-clear bonus, item, granted tanks, save
    // Stars of the finished battle, 0..3: every building down, the base alive, life 10 or more.
    int CheckStar() const;
    // g_playinggold from the buildings destroyed and the stage's core value.
    void GetGoldCheck();
    // Every pooled battle object back to its pool, tower missiles in flight included.
    void InGameObjReset();
    void GameEndAccept();   // back to the main menu through the gate
    void AddKillPoint();
    // The notice of a granted reward tank (kinds 5 and 6): selects it and opens its popup.
    void TankGetCheck(int k);

    // --- level badge and upgrade texts (battle_panel.cpp) ------------------------------
    void TankLevel(int selecttank);  // level badge of slot selecttank (battle_panel.cpp)
    void RefTankUpText();  // level and price texts of the five slots (battle_panel.cpp)
    // --- the in-battle tank panel (battle_panel.cpp) ---------------------------------
    // The slot button and a short tap on the tank of slot 1..5: opens that slot's panel, or
    // closes it when it is the open one. A slot without a tank is ignored.
    void IngameTankShow(int selecttank);
    // The upgrade button of slot 1..5: level L to L + 1 for the upgrade price. Refused for a
    // tank off the field or at 0 HP; the texts, switches and stats are renewed either way.
    void IngameTankUpgrade(int selecttank);
    // The repair button of slot 1..5: full HP for the repair price, refused like the upgrade.
    void IngameTankRepair(int selecttank);
    void ResetTankItemInfo();  // the equipment icons of the five panels
    void RenewTankItemInfo();  // the locked overlays of the open panel
    // Which equipment slots of slot 1..5's tank work at its in-battle level.
    void IngameEqslotCheck(int getselplonnum);

private:
    friend class CoreSystem;
    CoreSystem* cs = nullptr;  // the controller this part belongs to: set by CoreSystem::battle()

    // The slot entry of a tank coming onto the field: level up, placed, full HP, debuffs clear.
    void EnterSlot(int n);
};

}  // namespace game
