// Base of every screen panel: shown by activating its object, hidden by deactivating it. At its
// first frame it finds the panels on its direct parent and children.
#pragma once

#include <vector>

#include "platform/core/World.h"

namespace Game::Scripts::UI {

class Panel : public platform::Behaviour {
public:
    // Null when the direct parent object has no Panel, even if an object further up has one.
    platform::Ref<Panel> parent;
    // Child objects without a Panel are skipped, so an index here can differ from the index among
    // the object's children.
    std::vector<platform::Ref<Panel>> children;

    virtual void Display() { sceneObject().SetActive(true); }
    virtual void Hide() { sceneObject().SetActive(false); }
    bool IsVisible() const { return sceneObject().activeSelf(); }

protected:
    // An override must call this one too, as EditorPanel does, or parent and children stay unset.
    void OnFirstFrame() override;
};

// Declarations are enough because the interfaces below only pass pointers; the panels' own headers
// include this one.
class GamePanel;
class SettingsPanel;
class LevelFailedPanel;
class LevelSucceededPanel;
class TutorialPanel;
class EditorPanel;

// Each callback passes the tapped panel, so a listener can tell which one reported.
class IGamePanel {
public:
    virtual ~IGamePanel() = default;
    virtual void GamePanelSettingsButtonTapped(GamePanel* gamePanel) = 0;
    virtual void GamePanelEditorButtonTapped(GamePanel* gamePanel) = 0;
};
class ISettingsPanel {
public:
    virtual ~ISettingsPanel() = default;
    virtual void SettingsPanelCloseButtonTapped(SettingsPanel* settingsPanel) = 0;
};
class ILevelFailedPanel {
public:
    virtual ~ILevelFailedPanel() = default;
    virtual void LevelFailedPanelTryAgainButtonTapped(LevelFailedPanel* levelFailedPanel) = 0;
};
class ILevelSucceededPanel {
public:
    virtual ~ILevelSucceededPanel() = default;
    virtual void LevelSucceededPanelNextButtonTapped(LevelSucceededPanel* levelSucceededPanel) = 0;
};
class ITutorialPanel {
public:
    virtual ~ITutorialPanel() = default;
};
class IEditorPanel {
public:
    virtual ~IEditorPanel() = default;
    // levelIdx is the chooser's value: 0 stands for "Level #1".
    virtual void EditorPanelLoadLevelButtonTapped(EditorPanel* panel, int levelIdx) = 0;
    virtual void EditorPanelCloseButtonTapped(EditorPanel* panel) = 0;
};

}  // namespace Game::Scripts::UI
