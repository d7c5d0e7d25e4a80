#pragma once
// The stage screen: the stage buttons, the chosen stage's stars and the deployment slots. A part
// of the controller, handed out by CoreSystem::stages(); its operations work on the controller's
// records through the controller it belongs to.

namespace game {

class CoreSystem;

class StageScreen {
public:
    void MapClearCheck();  // the stage buttons
    // The stage screen for stage index k; a stage whose predecessor was never won stays shut.
    void GameStartMenu(int k);
    // The star marks of stage g_gamelevel at the chosen difficulty.
    void StartClearCheck();
    // Pictures of the five deployment slots; a slot holding a tank not owned is emptied.
    void BatchTankRef();
    // The "available" marks of the empty slots, lit while an owned tank is left unfielded.
    void RenewBatch();
    // A battle needs at least one deployed tank.
    bool CheckStartSelectTank() const;
    // The three rows of tab buttons from partbt, diflevel and shopbt.
    void TabRenew() const;
    // The stage screen's three reward item icons; no caller in play.
    void StartMenuRen();

private:
    friend class CoreSystem;
    CoreSystem* cs = nullptr;  // the controller this part belongs to: set by CoreSystem::stages()
};

}  // namespace game
