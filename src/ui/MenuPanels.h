// The template's panels around the game, in one include: settings, level result, tutorial and
// developer panels.
#pragma once

#include "ui/EditorPanel.h"
#include "ui/LevelFailedPanel.h"
#include "ui/LevelSucceededPanel.h"
#include "ui/SettingsPanel.h"
#include "ui/TutorialPanel.h"
