// The menus' scene content: layouts, colours, animations and the wiring of every button.
#include "scenes/MenuContent.h"

#include <functional>
#include <string>
#include <vector>

#include "framework/events/GameEventListener.h"
#include "framework/managers/FeedbackManager.h"
#include "framework/managers/InputManager.h"
#include "game/economy/GamePanel.h"
#include "game/frame/MenuManager.h"
#include "levels/GameSettings.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "levels/LevelTemplates.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/services/CameraSystem.h"
#include "platform/services/DebugConsole.h"
#include "platform/services/DeploymentSystem.h"
#include "platform/services/VirtualCamera.h"
#include "platform/services/VirtualCameraBrain.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "scenes/IdleScene.h"
#include "scenes/RunnerScene.h"
#include "scenes/SceneKit.h"
#include "ui/CameraSettings.h"
#include "ui/DebugWindow.h"
#include "ui/EditorButton.h"
#include "ui/EditorGameSettings.h"
#include "ui/EditorHome.h"
#include "ui/EditorInputField.h"
#include "ui/EditorLogin.h"
#include "ui/EditorProfiler.h"
#include "ui/LevelProgressBar.h"
#include "ui/MenuPanels.h"
#include "ui/RangeInputField.h"
#include "ui/Splash.h"

namespace scenes {
namespace {

using namespace platform;
namespace UI = Game::Scripts::UI;
using VorletGame::Events::GameEvent;
using VorletGame::Events::GameEventListener;
using VorletGame::Events::Void;

// A button that calls fn on a behaviour, skipped once the behaviour is gone.
template <class T>
void OnClick(Button* button, T* target, std::function<void(T&)> fn) {
    // Callers have to write OnClick<T>(...) with the type spelled out: a lambda is not a
    // std::function, so the compiler could not deduce T from the third argument. The lambda holds
    // a Ref and no raw pointer, which is what lets it notice that the target is gone.
    Ref<T> ref(target);
    button->onClick.SubscribeTracked(target, 0, [ref, fn] {
        if (T* t = ref.Get()) fn(*t);
    });
}

// Full-screen, hidden from the start: a panel shows when the menu manager displays it.
SceneObject* PanelRoot(Transform& canvas, std::string name) {
    // The root is switched off before it is returned, so everything the builders add afterwards
    // goes under an inactive object.
    SceneObject* root = Node(canvas, std::move(name), Fill());
    root->SetActive(false);
    return root;
}

// The names "Dim" and "Card" are part of the contract: SettingsAnimation addresses both by name
// and BuildSettingsPanel looks "Dim" up with FindChild. Only the card is returned, because the
// panels' content goes on it.
UiImage* Card(Transform& root, const Box& b) {
    Image(root, "Dim", Fill(), kDim);  // blocks touches to the game below
    // Opaque: no price tag or balloon number shows through a panel.
    return Image(root, "Card", b, kCard.WithAlpha(1), ImageShape::RoundedRectangle, 56);
}

// The settings card pops in and out on real time, since the game is paused while it shows.
std::shared_ptr<AnimatorController> SettingsAnimation() {
    // Holds the card at scale 0.7 and alpha 0, the same pose in which Open begins, so the card
    // does not jump when the state changes.
    auto hidden = std::make_shared<AnimationClip>("Hidden", 0.05f);
    hidden->AddScale("Card", {{0, {0.7f, 0.7f, 1}}}).AddFloat("Card", "alpha", {{0, 0}});
    // The card overshoots to 1.04 at 0.2 s and settles at 1 by 0.28 s. The alpha tracks finish
    // earlier, so card and dim are both fully visible before the last part of the bounce.
    auto open = std::make_shared<AnimationClip>("Open", 0.28f);
    open->AddScale("Card", {{0, {0.7f, 0.7f, 1}}, {0.2f, {1.04f, 1.04f, 1}}, {0.28f, {1, 1, 1}}},
                   Interpolation::Smooth)
        .AddFloat("Card", "alpha", {{0, 0}, {0.15f, 1}})
        .AddFloat("Dim", "alpha", {{0, 0}, {0.2f, 1}});
    // Plays the opening backwards without the overshoot. The event sits at 0.2 s, the very end of
    // the clip, when card and dim have both reached alpha 0, so whatever answers it acts on a
    // panel that can no longer be seen.
    auto close = std::make_shared<AnimationClip>("Close", 0.2f);
    close->AddScale("Card", {{0, {1, 1, 1}}, {0.2f, {0.7f, 0.7f, 1}}}, Interpolation::Smooth)
        .AddFloat("Card", "alpha", {{0, 1}, {0.2f, 0}})
        .AddFloat("Dim", "alpha", {{0, 1}, {0.2f, 0}})
        .AddEvent(0.2f, "IsFinishAnimation");
    // The states form a one-way chain, Hidden to Open to Close, and each trigger has the name of
    // the state it leads to. A Close trigger has no transition out of Hidden.
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Hidden", hidden);
    c->AddState("Open", open);
    c->AddState("Close", close);
    c->AddTrigger("Open");
    c->AddTrigger("Close");
    c->AddTransition({.from = "Hidden", .to = "Open", .conditions = {{"Open"}}});
    c->AddTransition({.from = "Open", .to = "Close", .conditions = {{"Close"}}});
    return c;
}

// A switch: an icon on a slot; its first child is the red "off" mark.
UiImage* Switch(Transform& card, const std::string& name, const std::string& markName,
                const std::string& icon, const std::string& caption, float x) {
    // The slot is only a backdrop and takes no touches. It is 260 wide and the icon 200, so a
    // press on the 30 unit rim around the icon does not work the switch.
    UiImage* slot =
        Image(card, name + "Slot", At({x, 10}, {260, 260}), kButton, ImageShape::RoundedRectangle, 52, false);
    UiImage* image = Icon(slot->transform(), name, At({0, 0}, {200, 200}), icon);
    // The icon is the touch target and carries the Button, which is why callers can fetch a Button
    // from the image this function returns.
    image->raycastTarget = true;
    image->sceneObject().AddComponent<Button>();
    // The mark has to stay the first thing added under the icon, since it is found by its place as
    // first child. The cross hangs under the mark and not beside it, so hiding the mark hides
    // both.
    UiImage* mark =
        Image(image->transform(), markName, At({70, -70}, {96, 96}), kRed, ImageShape::Circle, 0, false);
    Icon(mark->transform(), "Cross", At({0, 0}, {56, 56}), "close");
    Text(card, name + "Caption", At({x, -170}, {300, 60}), caption, 44, kMuted);
    return image;
}

// Used for the hose speed slider, which can be dragged, and for the level progress bar, which
// passes handle as false and only displays a value.
void SliderParts(Slider* slider, Transform& track, Color fillColor, bool handle) {
    SceneObject* area = Node(track, "FillArea", Fill(6));
    // Both horizontal anchors are 0 and the size is 0, so the fill starts with no width at all.
    // Its length is left to the Slider, which receives the rectangle as fillRect on the next line.
    UiImage* fill = Image(area->transform(), "Fill", {{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0}}, fillColor,
                          ImageShape::RoundedRectangle, 14, false);
    slider->fillRect = &fill->rectTransform();
    if (handle) {
        SceneObject* slide = Node(track, "HandleArea", Fill());
        UiImage* knob =
            Image(slide->transform(), "Handle", {{0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {64, 64}}, kText,
                  ImageShape::Circle, 0, false);
        slider->handleRect = &knob->rectTransform();
    }
}

// The keypad from a keyboard too (digits, Backspace, Return), while the login page is up.
class KeypadKeys : public Behaviour {
public:
    // Set by BuildLoginPage as soon as the component is added. While it is empty, or once the
    // login behaviour is gone, a frame does nothing.
    Ref<UI::EditorLogin> login;

    void OnFrame() override {
        UI::EditorLogin* l = login.Get();
        if (!l) return;
        const InputSystem& input = world().System<InputSystem>();
        // Each digit has two key names: for d = '7' the arrays hold "7" and "Keypad 7", both
        // closed by a zero. The test joins them with "or", so pressing both keys in one frame
        // still types a single digit.
        for (char d = '0'; d <= '9'; ++d) {
            const char key[2] = {d, 0};
            const char pad[9] = {'K', 'e', 'y', 'p', 'a', 'd', ' ', d, 0};
            if (input.GetKeyDown(key) || input.GetKeyDown(pad)) l->OnPressedKey(std::string(1, d));
        }
        // Handled after the digits, so a last digit and Return that go down in the same frame add
        // the digit first and confirm the code second.
        if (input.GetKeyDown("Backspace")) l->OnRemoveButton();
        if (input.GetKeyDown("Return") || input.GetKeyDown("Keypad Enter")) l->OnOkayButton();
    }
};

// The login page: the typed code as stars, a red flash for a wrong code, and the keypad.
UI::EditorLogin* BuildLoginPage(Transform& card, UI::EditorPanel* panel, const std::string& passwordHash) {
    SceneObject* page = Node(card, "LoginPage", Fill());
    auto* login = page->AddComponent<UI::EditorLogin>();
    Transform& t = page->transform();
    UiText* prompt = Text(t, "Prompt", Top({0, -200}, {860, 70}), "Enter the developer code", 46, kMuted);
    // Made before the code field and with the same centre. At 680 by 190 against the field's 640
    // by 150 it sticks out 20 units on each side, so the flash appears as a red rim while the
    // stars stay readable.
    UiImage* flash =
        Image(t, "WrongEffect", At({0, 470}, {680, 190}), kRed, ImageShape::RoundedRectangle, 56, false);
    flash->sceneObject().SetActive(false);
    UiImage* field =
        Image(t, "CodeField", At({0, 470}, {640, 150}), kInset, ImageShape::RoundedRectangle, 40, false);
    UiText* code = Text(field->transform(), "CodeText", Fill(), "", 96, kText, true);
    login->passwordHash = passwordHash;
    login->virtualPassword = code;
    login->promptText = prompt;  // a wrong code's reason and wait show here
    login->wrongEffect = &flash->sceneObject();
    login->editorPanel = panel;
    // The keyboard helper sits on the page itself, next to the login behaviour it drives, so the
    // two share the page's active state.
    page->AddComponent<KeypadKeys>()->login = login;

    // Each string is both the choice of action and, for digits, the caption and the typed text.
    // "Remove" and "Ok" are compared by value below, so a change to either word here must be made
    // there too.
    const char* rows[4][3] = {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}, {"Remove", "0", "Ok"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            const std::string key = rows[r][c];
            // Column 1 is the centre, so x runs -270, 0, 270 while y runs 160, -40, -240, -440
            // down the rows. Keys of 240 by 170 on this grid leave gaps of 30 both ways.
            Box b = At({(c - 1) * 270.f, 160 - r * 200.f}, {240, 170});
            if (key == "Remove") {
                Button* remove = MakeButton(t, "KeyRemove", b, Labelled(kButton, "\xE2\x8C\xAB", 72));
                OnClick<UI::EditorLogin>(remove, login, [](UI::EditorLogin& l) { l.OnRemoveButton(); });
            } else if (key == "Ok") {
                // The lambda is called on the spot and returns a finished look, because this key
                // shows an icon with its own size where the others show a caption.
                Button* ok = MakeButton(t, "KeyOk", b, [] {
                    ButtonLook look;
                    look.color = kGood;
                    look.icon = "check";
                    look.iconSize = 100;
                    return look;
                }());
                OnClick<UI::EditorLogin>(ok, login, [](UI::EditorLogin& l) { l.OnOkayButton(); });
            } else {
                Button* digit = MakeButton(t, "Key" + key, b, Labelled(kButton, key, 76));
                // The key is captured by copy: it is a local of this turn of the loop and is long
                // gone when a click arrives.
                OnClick<UI::EditorLogin>(digit, login, [key](UI::EditorLogin& l) { l.OnPressedKey(key); });
            }
        }
    return login;
}

// The area below the tabs where the tool views live.
SceneObject* View(Transform& home, std::string name) {
    // Stretched over the page, 80 narrower and 370 shorter, then moved 145 down. Half of 370 is
    // 185, so the top edge lies 185 + 145 = 330 below the page's top, clear of the title and tabs,
    // and the bottom edge 185 - 145 = 40 above its bottom.
    return Node(home, std::move(name), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -145}, {-80, -370}});
}

// Another game is a game of its own: the kept managers of this one go with the scene.
void SwitchGame(const char* scene) {
    // The world is looked up at the moment of the click and nothing is captured, so the buttons
    // need no target. Without a current world there is nothing to leave and the call ends.
    World* w = World::Current();
    if (!w) return;
    // The panel closes first, while this game's manager is there to resume: closed during the
    // unload, its page would make a fresh manager that starts the next game paused.
    if (auto* menu = VorletGame::Managers::MenuManager::Existing())
        if (auto* panel = menu->EditorPanel()) panel->Hide();
    // Gathered first and destroyed afterwards, because destroying inside the walk would change the
    // set of objects being walked. Only parentless objects marked to survive a load are taken; the
    // rest belong to the scene that is being left.
    std::vector<SceneObject*> kept;
    w->ForEachObject([&](SceneObject& o) {
        if (!o.parent() && w->IsDontDestroyOnLoad(&o)) kept.push_back(&o);
    });
    for (SceneObject* o : kept) w->Destroy(o);
    w->SetTimeScale(1);  // the page paused the game; the other one starts running
    w->LoadScene(scene);
}

// Places the tuning page from top to bottom at fixed offsets, so a taller field means moving
// everything under it. Returns the behaviour and not the view, since the caller can reach the view
// through its sceneObject().
UI::EditorGameSettings* BuildGameView(Transform& home, UI::EditorPanel* panel) {
    SceneObject* view = View(home, "GameView");
    auto* settings = view->AddComponent<UI::EditorGameSettings>();
    Transform& t = view->transform();
    Text(t, "LevelHeading", Top({0, 0}, {920, 60}), "LEVEL", 40, kMuted, true, TextAlign::Left);
    UiImage* box =
        Image(t, "LevelsDropdown", Top({-150, -70}, {620, 120}), kInset, ImageShape::RoundedRectangle, 30);
    auto* chooser = box->sceneObject().AddComponent<Dropdown>();
    chooser->captionText = Text(box->transform(), "Caption", Fill(24), "", 46, kText, false, TextAlign::Left);
    chooser->itemHeight = 100;
    chooser->itemFontSize = 44;
    chooser->listColor = kInset;
    chooser->itemColor = kButton;
    chooser->selectedItemColor = kBlue;
    chooser->itemTextColor = kText;
    settings->levelsDropdown = chooser;
    Button* load = MakeButton(t, "LoadLevelButton", Top({320, -70}, {270, 120}), Labelled(kBlue, "LOAD", 48));
    // The click goes to the panel and not to the settings behaviour that holds the chooser. The
    // panel gets its link to that behaviour later, in BuildEditorPanel, once the page is complete.
    OnClick<UI::EditorPanel>(load, panel, [](UI::EditorPanel& p) { p.LoadLevelButtonTapped(); });

    // Live tuning of the running game; nothing here is saved.
    Game::Settings::GameSettings& tuning = Game::Settings::GameSettings::Current();
    Text(t, "TuningHeading", Top({0, -250}, {920, 60}), "TUNING (NOT SAVED)", 40, kMuted, true,
         TextAlign::Left);

    UiImage* rangeBox = Image(t, "HoseSpeedField", Top({0, -320}, {920, 250}), kInset,
                              ImageShape::RoundedRectangle, 36, false);
    auto* range = rangeBox->sceneObject().AddComponent<UI::RangeInputField>();
    Transform& rt = rangeBox->transform();
    range->titleText =
        Text(rt, "HoseSpeedTitle", Top({0, -20}, {860, 60}), "", 42, kText, true, TextAlign::Left);
    UiImage* track =
        Image(rt, "HoseSpeedSlider", At({-140, -40}, {560, 40}), kButton, ImageShape::RoundedRectangle, 20);
    auto* slider = track->sceneObject().AddComponent<Slider>();
    SliderParts(slider, track->transform(), kBlue, true);
    UiImage* inputBox =
        Image(rt, "HoseSpeedInput", At({250, -40}, {170, 90}), kButton, ImageShape::RoundedRectangle, 24);
    auto* input = inputBox->sceneObject().AddComponent<InputField>();
    input->contentType = InputField::ContentType::DecimalNumber;
    input->textComponent = Text(inputBox->transform(), "Text", Fill(10), "", 40);
    Button* reset =
        MakeButton(rt, "HoseSpeedReset", At({390, -40}, {90, 90}), Round(kButton, "arrow-up", 56));
    range->slider = slider;
    range->inputField = input;
    range->resetButton = reset;
    range->title = "Hose air speed (s per step)";
    range->initialValue = tuning.hoseAirSpeed;
    range->sliderMinValue = 0.02f;
    range->sliderMaxValue = 0.5f;
    // What the delayed validation would apply, applied now: the page opens on a paused game.
    range->titleText->text = range->title;
    // The limits go in before the listener below is subscribed, so a value that shifts to fit them
    // is not reported as an edit by the user.
    slider->SetMinValue(range->sliderMinValue);
    slider->SetMaxValue(range->sliderMaxValue);
    Ref<UI::RangeInputField> rangeRef(range);
    // Slider and text box both report to the same field behaviour, which then raises one change
    // event. The tuning code below listens to that event alone and need not know which of the two
    // was used.
    slider->onValueChanged.SubscribeTracked(range, 0, [rangeRef](float v) {
        if (rangeRef) rangeRef->OnSliderChanged(v);
    });
    // At the end of an edit: a report per keystroke would rewrite "0." as "0" while typing.
    input->onEndEdit.SubscribeTracked(range, 0, [rangeRef](const std::string& s) {
        if (rangeRef) rangeRef->OnInputFieldChanged(s);
    });
    OnClick<UI::RangeInputField>(reset, range, [](UI::RangeInputField& f) { f.OnResetButtonClick(); });
    // The new value goes straight into the settings of the running game, so no confirm step
    // follows an edit.
    range->onRangeInputFieldChanged.SubscribeTracked(range, 0, [](UI::RangeInputField* f) {
        Game::Settings::GameSettings::Current().hoseAirSpeed = f->Value();
    });
    // A second listener on the same event, which passes the whole field on to the settings
    // behaviour. It captures that behaviour as a raw pointer and names it as the tracked owner of
    // the subscription, so the two have to stay the same object.
    range->onRangeInputFieldChanged.SubscribeTracked(
        settings, 1, [settings](UI::RangeInputField* f) { settings->OnRangeInputFieldChanged(f); });

    // Minus, value and plus stand at 190, 300 and 410 and are each 110 wide, so they join edge to
    // edge; widening one means moving its neighbours.
    UiImage* stepBox = Image(t, "CoolDownField", Top({0, -600}, {920, 150}), kInset,
                             ImageShape::RoundedRectangle, 36, false);
    auto* stepper = stepBox->sceneObject().AddComponent<UI::EditorInputField>();
    Transform& st = stepBox->transform();
    stepper->titleTxtMesh =
        Text(st, "CoolDownTitle", At({-170, 0}, {520, 80}), "", 42, kText, true, TextAlign::Left);
    Button* minus =
        MakeButton(st, "CoolDownMinus", At({190, 0}, {110, 110}), Labelled(kButton, "\xE2\x88\x92", 64));
    stepper->valueTxtMesh = Text(st, "CoolDownValue", At({300, 0}, {110, 80}), "", 48, kText, true);
    Button* plus = MakeButton(st, "CoolDownPlus", At({410, 0}, {110, 110}), Labelled(kButton, "+", 64));
    stepper->title = "Sell cool-down (s)";
    // Starts from the cool-down in force when the page is built. The lines below set it up for
    // steps of 1 between 0 and 30.
    stepper->value = tuning.sellButtonCoolDown;
    stepper->changeRatio = 1;
    stepper->minValue = 0;
    stepper->maxValue = 30;
    // The field is stepped first and read back afterwards, so the game gets the value the field
    // settled on and not a sum worked out here. The plus button keeps the same order.
    OnClick<UI::EditorInputField>(minus, stepper, [](UI::EditorInputField& f) {
        f.OnDecreaseButtonTapped0();
        Game::Settings::GameSettings::Current().sellButtonCoolDown = f.GetValue();
    });
    OnClick<UI::EditorInputField>(plus, stepper, [](UI::EditorInputField& f) {
        f.OnIncreaseButtonTapped0();
        Game::Settings::GameSettings::Current().sellButtonCoolDown = f.GetValue();
    });
    Text(t, "Hint", Top({0, -790}, {920, 120}),
         "The level chooser counts the fixed order first; entries past it load a random level.", 34, kMuted);
    // The other games on the developer's shelf.
    Button* idle =
        MakeButton(t, "IdleSceneButton", Top({-320, -930}, {270, 110}), Labelled(kGood, "IDLE", 46));
    // There is no behaviour to call here, so the button itself owns the subscription and the
    // lambda captures nothing.
    idle->onClick.Subscribe(idle, 0, [] { SwitchGame(kIdleSceneName); });
    Button* runner =
        MakeButton(t, "RunnerSceneButton", Top({0, -930}, {270, 110}), Labelled(kBlue, "RUNNER", 46));
    runner->onClick.Subscribe(runner, 0, [] { SwitchGame(kRunnerSceneName); });
    return settings;
}

// A scene without virtual cameras gets one on first edit, standing exactly where the real camera
// is (follow offset from the world origin, the same rotation), so editing starts from the view
// the player sees and play is untouched until then.
VirtualCamera* MakeSceneCamera(World& world) {
    // Returns null when there is no main camera, before any object is created, so a failed attempt
    // leaves nothing behind in the scene.
    Camera* real = Camera::main();
    if (!real) {
        Log::Warning("Camera view: the scene has no main camera to edit");
        return nullptr;
    }
    // The anchor is never moved from where it is created, and its place is what the offset is
    // measured from.
    SceneObject* anchor = world.CreateObject("CameraAnchor");
    SceneObject* rig = world.CreateObject("SceneVirtualCamera");
    rig->transform().SetPositionAndRotation(real->transform().position(), real->transform().rotation());
    auto* vcam = rig->AddComponent<VirtualCamera>();
    vcam->follow = anchor;
    // With the anchor at the origin the offset equals the camera's position: a camera at (0, 5,
    // -10) gets the offset (0, 5, -10), and origin plus offset gives the same point back.
    vcam->GetTransposer().followOffset = real->transform().position();
    // A camera that already has a brain keeps it, since two of them would work on the same camera.
    if (!real->GetComponent<VirtualCameraBrain>()) real->sceneObject().AddComponent<VirtualCameraBrain>();
    return vcam;
}

// The view is handed back through the reference parameter. The behaviour made here sits on a
// separate object, so returning it would not lead the caller to the view, as it does for the game
// page.
void BuildCameraView(Transform& home, SceneObject*& out) {
    SceneObject* view = View(home, "CameraView");
    out = view;
    // Its behaviour lives outside the panel: the camera eases to the edited offset once the panel
    // is closed and game time runs again, when the view itself is inactive.
    auto* camera = view->world().CreateObject("CameraSettings")->AddComponent<UI::CameraSettings>();
    Transform& t = view->transform();
    camera->activeCameraText =
        Text(t, "ActiveCameraText", Top({0, 0}, {920, 80}), "No camera chosen", 50, kText, true);
    Button* pick = MakeButton(t, "PickCameraButton", Top({0, -100}, {560, 110}),
                              Labelled(kBlue, "EDIT LIVE CAMERA", 40));
    // The live camera is asked for at each click, so the button follows whichever camera is live
    // by then. A scene camera is made only when none is live, and SetVirtualCamera receives null
    // when that fails for want of a main camera.
    OnClick<UI::CameraSettings>(pick, camera, [](UI::CameraSettings& c) {
        VirtualCamera* live = c.world().System<CameraSystem>().LiveCamera();
        c.SetVirtualCamera(live ? live : MakeSceneCamera(c.world()));
    });
    const char* axes[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        const std::string axis = axes[i];
        // The rows start at -260, -430 and -600 and are 140 high, which leaves 30 between them and
        // ends the last one at -740, above the save button at -790.
        UiImage* row = Image(t, "Offset" + axis, Top({0, -260 - i * 170.f}, {920, 140}), kInset,
                             ImageShape::RoundedRectangle, 36, false);
        Transform& rt = row->transform();
        Text(rt, "Axis", At({-380, 0}, {120, 100}), axis, 60, kMuted, true);
        Button* minus = MakeButton(rt, "Offset" + axis + "Minus", At({-190, 0}, {150, 110}),
                                   Labelled(kButton, "\xE2\x88\x92", 64));
        UiText* value = Text(rt, "Offset" + axis + "Text", At({60, 0}, {300, 100}), "0", 52, kText, true);
        Button* plus =
            MakeButton(rt, "Offset" + axis + "Plus", At({340, 0}, {150, 110}), Labelled(kButton, "+", 64));
        // Added in X, Y, Z order, so the position in the list equals the i that the two buttons
        // below capture. Pushing an entry out of turn would make the buttons change another axis
        // than the one their row names.
        camera->offsets.push_back({axis, value, 0});
        OnClick<UI::CameraSettings>(minus, camera, [i](UI::CameraSettings& c) { c.OnOffsetDecrease(i); });
        OnClick<UI::CameraSettings>(plus, camera, [i](UI::CameraSettings& c) { c.OnOffsetIncrease(i); });
    }
    Button* save =
        MakeButton(t, "SaveCameraButton", Top({0, -790}, {560, 120}), Labelled(kGood, "SAVE OFFSET", 44));
    OnClick<UI::CameraSettings>(save, camera, [](UI::CameraSettings& c) { c.SaveActiveCameraOffset(); });
    Text(t, "Hint", Top({0, -950}, {920, 120}),
         "Changes show on the camera once the panel is closed and the game runs again.", 34, kMuted);
}

SceneObject* BuildDeviceView(Transform& home) {
    SceneObject* view = View(home, "DeviceView");
    auto* profiler = view->AddComponent<UI::EditorProfiler>();
    Transform& t = view->transform();
    // A row ties a caption to the profiler text it fills. The last member is a pointer to a member
    // of EditorProfiler, so one loop can assign seven different fields.
    struct Row {
        const char* label;
        const char* name;
        Ref<UiText> UI::EditorProfiler::*field;
    };
    const Row rows[] = {
        {"Model", "ModelText", &UI::EditorProfiler::deviceModelText},
        {"Type", "TypeText", &UI::EditorProfiler::deviceTypeText},
        {"Name", "NameText", &UI::EditorProfiler::deviceNameText},
        {"Graphics memory (MB)", "GraphicsMemoryText", &UI::EditorProfiler::graphicsMemorySizeText},
        {"Scene", "SceneText", &UI::EditorProfiler::currentSceneText},
        {"Average FPS", "FpsText", &UI::EditorProfiler::fpsText},
        {"Device id", "DeviceIdText", &UI::EditorProfiler::deviceUniqueIdText},
    };
    float y = 0;
    // The name serves twice: "ModelText" is the value's object and "ModelTextRow" its background.
    // Another line on the page needs only an entry in the table and a text member in the profiler
    // to go with it.
    for (const Row& r : rows) {
        UiImage* bg = Image(t, std::string(r.name) + "Row", Top({0, y}, {920, 110}), kInset,
                            ImageShape::RoundedRectangle, 30, false);
        Text(bg->transform(), "Label", At({-230, 0}, {420, 90}), r.label, 38, kMuted, false, TextAlign::Left);
        profiler->*r.field =
            Text(bg->transform(), r.name, At({210, 0}, {460, 90}), "-", 38, kText, true, TextAlign::Right);
        // Rows are 110 high and 130 apart, so the seven of them reach from 0 down to 6 * 130 + 110
        // = 890.
        y -= 130;
    }
    return view;
}

SceneObject* BuildConsoleView(Transform& home) {
    SceneObject* view = View(home, "ConsoleView");
    auto* window = view->AddComponent<UI::DebugWindow>();
    Transform& t = view->transform();
    // The box is 160 shorter than the view and moved up by 80, so all of the trimmed height ends
    // up at the bottom. The clear button there is 120 high, which leaves a gap of 40.
    UiImage* box = Image(t, "ConsoleBox", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 80}, {0, -160}}, kInset,
                         ImageShape::RoundedRectangle, 30, false);
    window->logText =
        Text(box->transform(), "ConsoleText", Fill(24), "", 34, kText, false, TextAlign::UpperLeft);
    window->visibleLines = 24;
    Button* clear = MakeButton(t, "ConsoleClearButton", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 0}, {400, 120}},
                               Labelled(kButton, "CLEAR", 44));
    // The parameter w is the debug window here, not the world.
    OnClick<UI::DebugWindow>(clear, window, [](UI::DebugWindow& w) { w.ClearButtonTapped(); });
    return view;
}

// Lights the tab of the view the home page shows (it picks its first view again on each opening).
class TabHighlight : public Behaviour {
public:
    // Set by BuildHomePage to the behaviour on the same page; without it the tabs keep their
    // colours.
    Ref<UI::EditorHome> home;
    std::vector<Ref<UiImage>> tabs;  // in the order of the home page's views

    // Compares each view with the active one every late frame instead of reacting to tab clicks,
    // so it also follows a change of view that no tab caused. The loop stops at the shorter list,
    // and a tab whose image is gone is skipped.
    void OnLateFrame() override {
        UI::EditorHome* h = home.Get();
        if (!h) return;
        for (size_t i = 0; i < tabs.size() && i < h->views.size(); ++i)
            if (UiImage* tab = tabs[i].Get())
                tab->color = h->views[i].view.Get() == h->activeView.Get() ? kBlue : kButton;
    }
};

UI::EditorHome* BuildHomePage(Transform& card, UI::EditorPanel* panel,
                              UI::EditorGameSettings*& gameSettings) {
    SceneObject* page = Node(card, "HomePage", Fill());
    // The login page next to it is left active, so the two pages do not start on top of each
    // other.
    page->SetActive(false);
    auto* home = page->AddComponent<UI::EditorHome>();
    Transform& t = page->transform();
    auto* highlight = page->AddComponent<TabHighlight>();
    highlight->home = home;
    const char* tabs[4][2] = {
        {"TabGame", "GAME"}, {"TabCamera", "CAMERA"}, {"TabDevice", "DEVICE"}, {"TabConsole", "CONSOLE"}};
    // Tab centres run -345, -115, 115, 345. With a width of 215 and a step of 230 the gap between
    // neighbours is 15.
    for (int i = 0; i < 4; ++i) {
        Button* tab = MakeButton(t, tabs[i][0], Top({-345 + i * 230.f, -180}, {215, 110}),
                                 Labelled(kButton, tabs[i][1], 38));
        // The captured i is the place of the view in home->views, which is filled further down.
        // The tab table and that list must keep the same order: game, camera, device, console.
        OnClick<UI::EditorHome>(tab, home, [i](UI::EditorHome& h) { h.OnPageChange(i); });
        highlight->tabs.push_back(tab->GetComponent<UiImage>());
    }
    // Assigned through the reference parameter, so BuildEditorPanel can pass the behaviour on to
    // the panel after this function returns.
    gameSettings = BuildGameView(t, panel);
    SceneObject* camera = nullptr;
    BuildCameraView(t, camera);
    SceneObject* device = BuildDeviceView(t);
    SceneObject* console = BuildConsoleView(t);
    home->views = {{"Game settings", &gameSettings->sceneObject()},
                   {"Camera", camera},
                   {"Device", device},
                   {"Console", console}};
    // Starts at 1 on purpose: the first view stays active, so the page has something to show, and
    // the rest are hidden to keep them from overlapping it.
    for (size_t i = 1; i < home->views.size(); ++i) home->views[i].view->SetActive(false);
    return home;
}

// A listener on `channel` that runs fn, made under parent.
void Listen(Transform& parent, std::string name, const std::shared_ptr<GameEvent>& channel,
            std::function<void()> fn) {
    // Each listener gets an object of its own below the parent, named for the event it answers, so
    // several can hang under one parent and all of them go when it goes.
    auto* listener = parent.sceneObject()
                         .world()
                         .CreateObject(std::move(name), &parent)
                         ->AddComponent<GameEventListener>();
    listener->SetGameEvent(channel);  // registers at once when made outside a scene build
    // The function is moved into the subscription because it has to outlast this call. The event's
    // Void argument carries no data and is dropped.
    listener->lumoEventResponse.Subscribe(listener, 0, [fn = std::move(fn)](Void) { fn(); });
}

}  // namespace

void BuildGamePanelControls(UI::GamePanel& gamePanel) {
    SceneObject& root = gamePanel.sceneObject();
    // The panel's object is made outside this function, so its rectangle is ensured and stretched
    // over the whole parent first. The corner buttons and the level label below are placed against
    // its edges.
    RectTransform& rect = RectTransform::Ensure(root);
    rect.Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Transform& t = root.transform();

    Button* settings = MakeButton(t, "SettingsButton", Corner({1, 1}, {-36, -36}, {150, 150}),
                                  Round(kButton.WithAlpha(0.9f), "settings", 100));
    OnClick<UI::GamePanel>(settings, &gamePanel, [](UI::GamePanel& p) { p.SettingsButtonTapped(); });
    gamePanel.settingsButton = &settings->sceneObject();

    Button* developer = MakeButton(t, "DeveloperButton", Corner({0, 1}, {36, -36}, {150, 150}),
                                   Round(kBlue.WithAlpha(0.9f), "bolt", 96));
    OnClick<UI::GamePanel>(developer, &gamePanel, [](UI::GamePanel& p) { p.EditorButtonTapped(); });
    developer->sceneObject().SetActive(false);  // the panel's first frame shows it on developer devices
    gamePanel.deviceTest = &developer->sceneObject();

    // The level label doubles as the hidden way in: hold it to open the developer panel.
    UiImage* holdArea = Image(t, "EditorButton", Top({0, -220}, {600, 110}), Color::Clear());
    // Selectable, so a press on it is a touch on the UI and not the level's first touch.
    holdArea->sceneObject().AddComponent<Selectable>();
    auto* hold = holdArea->sceneObject().AddComponent<UI::EditorButton>();
    hold->seconds = 1.5f;
    // The channel must exist before Listen is called, because the listener is given the pointer at
    // that moment. A hold and the developer button end in the same EditorButtonTapped call.
    hold->onPressedOverSeconds = std::make_shared<GameEvent>();
    Ref<UI::GamePanel> panelRef(&gamePanel);
    Listen(holdArea->transform(), "OnHeld", hold->onPressedOverSeconds, [panelRef] {
        if (panelRef) panelRef->EditorButtonTapped();
    });
    gamePanel.levelIndexText = Text(holdArea->transform(), "LevelText", Fill(), "LEVEL 1", 72, kText, true);

    SceneObject* barRoot = Node(t, "LevelProgressBar", Top({0, -340}, {760, 100}));
    auto* bar = barRoot->AddComponent<UI::LevelProgressBar>();
    Transform& bt = barRoot->transform();
    // The track is 540 wide, so it ends at -270 and 270. The badges are 100 wide and centred at
    // -320 and 320, so each just touches an end; a longer track means moving both.
    UiImage* track = Image(bt, "Track", At({0, 0}, {540, 40}), kInset.WithAlpha(0.8f),
                           ImageShape::RoundedRectangle, 20, false);
    auto* slider = track->sceneObject().AddComponent<Slider>();
    SliderParts(slider, track->transform(), kGold, false);
    UiImage* current =
        Image(bt, "CurrentLevelBadge", At({-320, 0}, {100, 100}), kBlue, ImageShape::Circle, 0, false);
    UiImage* next =
        Image(bt, "NextLevelBadge", At({320, 0}, {100, 100}), kButton, ImageShape::Circle, 0, false);
    bar->currentLevelIndexText = Text(current->transform(), "CurrentLevelText", Fill(), "1", 46, kText, true);
    bar->nextLevelIndexText = Text(next->transform(), "NextLevelText", Fill(), "2", 46, kText, true);
    // Slider and both texts are assigned before the first update, which sets the bar to 0.
    bar->slider = slider;
    bar->UpdateProgressBar(0);
    gamePanel.levelProgressBar = bar;
}

UI::SettingsPanel* BuildSettingsPanel(Transform& canvas) {
    SceneObject* root = PanelRoot(canvas, "SettingsPanel");
    auto* panel = root->AddComponent<UI::SettingsPanel>();
    Transform& t = root->transform();
    UiImage* card = Card(t, At({0, 40}, {860, 860}));
    // The group sits on the card, so one alpha value fades the card together with the title, the
    // switches and the buttons on it. The dim is outside the group and is faded by its own
    // binding.
    auto* group = card->sceneObject().AddComponent<CanvasGroup>();
    Transform& ct = card->transform();
    Text(ct, "Title", Top({0, -70}, {600, 100}), "SETTINGS", 76, kText, true);
    Button* close = MakeButton(ct, "SettingsCloseButton", Corner({1, 1}, {-32, -32}, {120, 120}),
                               Round(kRed, "close", 64));
    OnClick<UI::SettingsPanel>(close, panel, [](UI::SettingsPanel& p) { p.CloseButtonTapped(); });

    UiImage* sound = Switch(ct, "SoundButton", "SoundOffMark", "sound", "Sound", -180);
    UiImage* haptic = Switch(ct, "HapticButton", "HapticOffMark", "vibrate", "Haptics", 180);
    OnClick<UI::SettingsPanel>(sound->GetComponent<Button>(), panel,
                               [](UI::SettingsPanel& p) { p.SoundButtonTapped(); });
    OnClick<UI::SettingsPanel>(haptic->GetComponent<Button>(), panel,
                               [](UI::SettingsPanel& p) { p.HapticButtonTapped(); });
    // The panel is given the icon images and not the slots, since the "off" mark is a child of the
    // icon.
    panel->soundButtonImage = sound;
    panel->hapticButtonImage = haptic;
    Text(ct, "Hint", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 60}, {760, 60}}, "Changes are saved at once", 36,
         kMuted);

    auto* animator = root->AddComponent<Animator>();
    // Without this the paused game's time scale of zero would hold the clips still, and the event
    // at the end of Close would never come.
    animator->unscaledTime = true;
    Ref<CanvasGroup> groupRef(group);
    // Card has just made "Dim" under this root, so the lookup succeeds. The result is used without
    // a test, so renaming the image there without changing this line would dereference null.
    Ref<UiImage> dimRef(root->FindChild("Dim")->GetComponent<UiImage>());
    animator->BindFloat("Card", "alpha", [groupRef](float a) {
        if (groupRef) groupRef->alpha = a;
    });
    // The clip's alpha is a factor from 0 to 1 and not the final value: at 0.5 the dim gets half
    // of kDim.a, and at 1 exactly kDim.a. Writing the factor directly would turn the dim fully
    // opaque at the end of Open.
    animator->BindFloat("Dim", "alpha", [dimRef](float a) {
        if (dimRef) dimRef->color.a = kDim.a * a;
    });
    // Set after both bindings, so they are in place whenever the animator first applies a pose.
    animator->SetController(SettingsAnimation());
    panel->animator = animator;
    return panel;
}

UI::LevelFailedPanel* BuildLevelFailedPanel(Transform& canvas) {
    SceneObject* root = PanelRoot(canvas, "LevelFailedPanel");
    auto* panel = root->AddComponent<UI::LevelFailedPanel>();
    // The text ends 450 below the top of the 780 high card, and the button, anchored to the
    // bottom, reaches up to 560 below the top. That leaves 110 for a longer line or a bigger
    // button.
    UiImage* card = Card(root->transform(), At({0, 0}, {860, 780}));
    Transform& ct = card->transform();
    UiImage* badge = Image(ct, "Badge", Top({0, -60}, {180, 180}), kRed, ImageShape::Circle, 0, false);
    Icon(badge->transform(), "Icon", At({0, 0}, {110, 110}), "close");
    Text(ct, "Title", Top({0, -270}, {800, 100}), "LEVEL FAILED", 80, kText, true);
    // The words here are only the starting text; the panel gets the object as levelText and can
    // replace them.
    panel->levelText = Text(ct, "LevelText", Top({0, -380}, {760, 70}), "Don't give up!", 46, kMuted);
    Button* retry = MakeButton(ct, "TryAgainButton", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 70}, {560, 150}},
                               Labelled(kBlue, "TRY AGAIN", 60));
    OnClick<UI::LevelFailedPanel>(retry, panel, [](UI::LevelFailedPanel& p) { p.TryAgainButtonTapped(); });
    return panel;
}

UI::LevelSucceededPanel* BuildLevelSucceededPanel(Transform& canvas) {
    SceneObject* root = PanelRoot(canvas, "LevelSucceededPanel");
    auto* panel = root->AddComponent<UI::LevelSucceededPanel>();
    // Same card size and button position as the failure panel, so the two results look alike; a
    // change of layout in one should be repeated in the other.
    UiImage* card = Card(root->transform(), At({0, 0}, {860, 780}));
    Transform& ct = card->transform();
    Icon(ct, "StarLeft", Top({-190, -90}, {140, 140}), "star", kGold);
    // Larger than its neighbours and a little higher: its centre lies 50 + 95 = 145 below the
    // card's top, theirs 90 + 70 = 160.
    Icon(ct, "StarMiddle", Top({0, -50}, {190, 190}), "star", kGold);
    Icon(ct, "StarRight", Top({190, -90}, {140, 140}), "star", kGold);
    Text(ct, "Title", Top({0, -270}, {800, 100}), "LEVEL COMPLETE", 76, kText, true);
    panel->levelText = Text(ct, "LevelText", Top({0, -380}, {760, 70}), "Well done!", 46, kMuted);
    Button* next = MakeButton(ct, "NextButton", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 70}, {560, 150}},
                              Labelled(kGood, "NEXT", 60));
    OnClick<UI::LevelSucceededPanel>(next, panel, [](UI::LevelSucceededPanel& p) { p.NextButtonTapped(); });
    return panel;
}

UI::TutorialPanel* BuildTutorialPanel(Transform& canvas) {
    // Card() is not used for this panel, since the dim it adds would catch the very touch that
    // should start the level.
    SceneObject* root = PanelRoot(canvas, "TutorialPanel");
    auto* panel = root->AddComponent<UI::TutorialPanel>();
    Transform& t = root->transform();
    // Nothing here takes touches: the first touch must reach the game. The line sits where every
    // instruction sits, below the door and above the balloon, covering neither.
    UiImage* pill = Image(t, "Pill", At({0, 30}, {960, 120}), Color(0.05f, 0.07f, 0.14f, 0.85f),
                          ImageShape::RoundedRectangle, 50, false);
    Text(pill->transform(), "TutorialText", Fill(), "TAP ANYWHERE TO PUMP", 52, kText, true);
    UiImage* hand = Icon(t, "Hand", At({120, -400}, {180, 180}), "hand");  // beside the balloon, not on it
    // The hand grows to 1.15 in half a second and shrinks back in the next, so one beat lasts a
    // second, and -1 repeats it without end. The pause setting stops the beat while the panel is
    // hidden.
    Tweens::Scale(hand->transform(), 1.15f, 0.5f)
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, LoopType::Yoyo)
        .SetPauseWhileInactive(true);
    return panel;
}

UI::EditorPanel* BuildEditorPanel(Transform& canvas, const std::string& passwordHash) {
    SceneObject* root = PanelRoot(canvas, "EditorPanel");
    auto* panel = root->AddComponent<UI::EditorPanel>();
    Transform& t = root->transform();
    // Built by hand instead of with Card(): this dim is set to 0.85, and the card has no fixed
    // size but fills the screen up to a margin of 40.
    Image(t, "Dim", Fill(), kDim.WithAlpha(0.85f));
    UiImage* card = Image(t, "Card", Fill(40), kCard.WithAlpha(1), ImageShape::RoundedRectangle, 56);
    Transform& ct = card->transform();
    Text(ct, "Title", Top({0, -60}, {700, 90}), "DEVELOPER", 64, kText, true);
    Button* close =
        MakeButton(ct, "EditorCloseButton", Corner({1, 1}, {-30, -30}, {120, 120}), Round(kRed, "close", 64));
    OnClick<UI::EditorPanel>(close, panel, [](UI::EditorPanel& p) { p.CloseButtonTapped(); });

    panel->loginPage = BuildLoginPage(ct, panel, passwordHash);
    // Stays null until BuildHomePage fills it through its reference parameter, so the assignment
    // to the panel has to come after that call.
    UI::EditorGameSettings* gameSettings = nullptr;
    panel->homePage = BuildHomePage(ct, panel, gameSettings);
    panel->gameSettings = gameSettings;
    return panel;
}

void BuildMenus(Transform& canvas, VorletGame::Managers::MenuManager& menu, UI::GamePanel& gamePanel) {
    World& world = canvas.sceneObject().world();
    world.System<DebugConsole>();  // keeps log lines from now on for the console view
    BuildGamePanelControls(gamePanel);
    // The game panel stays on its own canvas and only gets its controls here. The other panels are
    // created on the canvas passed in, and each is stored in the menu so that the menu can display
    // it.
    menu.gamePanel = &gamePanel;
    menu.settingsPanel = BuildSettingsPanel(canvas);
    menu.levelFailedPanel = BuildLevelFailedPanel(canvas);
    menu.levelSucceededPanel = BuildLevelSucceededPanel(canvas);
    menu.tutorialPanel = BuildTutorialPanel(canvas);
    menu.editorPanel =
        BuildEditorPanel(canvas, world.System<DeploymentSystem>().settings().developerCodeHash);
}

// Creates the event channels and hangs one listener on each of the four level events. The returned
// set must be the one given to the level template: a level with channels of its own would raise
// events that no menu hears.
LevelChannels WireLevelEvents(World& world, VorletGame::Managers::MenuManager& menu,
                              VorletGame::Managers::InputManager& input) {
    LevelChannels channels;
    channels.level = Game::Scripts::Levels::LevelEvents::MakeChannels();
    channels.onFirstTouch = std::make_shared<GameEvent>();
    // One channel with two ends: the input manager holds it here, and the listener that
    // MakeLevelTemplate puts on each level is bound to the same object.
    input.onFirstTouch = channels.onFirstTouch;

    Transform& root = world.CreateObject("LevelEventListeners")->transform();
    // The handlers hold Refs because the channels are shared with the levels and can outlast the
    // menu or the input manager.
    Ref<VorletGame::Managers::MenuManager> m(&menu);
    Ref<VorletGame::Managers::InputManager> in(&input);
    Listen(root, "OnLevelLoad", channels.level.onLevelLoad, [m, in] {
        if (!m) return;
        m->OnLevelLoad();
        // What the UI controller does at a level load: "LEVEL n" on the game panel.
        if (UI::GamePanel* panel = m->GamePanel()) {
            // The same number is passed as text and as a value: 7 gives "LEVEL 7" and 7.
            int shown = Game::Scripts::Levels::LevelManager::Instance()->DisplayingLevelIdx();
            panel->UpdateLevelIndex("LEVEL " + std::to_string(shown), shown);
        }
        if (in) in->OnLevelLoad();
    });
    Listen(root, "OnLevelStart", channels.level.onLevelStart, [m] {
        if (m) m->OnLevelStart();
    });
    // The feedback manager is fetched when the event arrives and not captured at build time. It
    // stands outside the menu test, so it is told of the result even when the menu is gone. The
    // failure handler works the same way.
    Listen(root, "OnLevelSuccess", channels.level.onLevelSuccess, [m] {
        if (m) m->OnLevelSuccess();
        VorletGame::Managers::FeedbackManager::Instance()->OnLevelSuccess();
    });
    Listen(root, "OnLevelFail", channels.level.onLevelFail, [m] {
        if (m) m->OnLevelFail();
        VorletGame::Managers::FeedbackManager::Instance()->OnLevelFail();
    });
    return channels;
}

// Returns a recipe and builds nothing yet: the lambda runs on a root object when a level is made
// from the template. It captures the channels by copy, so every level made from it shares them,
// and they live at least as long as the template.
Template MakeLevelTemplate(std::string name, const LevelChannels& channels) {
    return Template{std::move(name), [channels](SceneObject& root) {
                        auto* level = root.AddComponent<Game::Scripts::Levels::Level>();
                        level->levelEvents = channels.level;
                        auto* start = root.AddComponent<GameEventListener>();
                        start->SetGameEvent(channels.onFirstTouch);
                        // Level and listener sit on the same root, but the subscription still
                        // checks the Ref, so a first touch that arrives once the level is gone has
                        // no effect.
                        Ref<Game::Scripts::Levels::Level> ref(level);
                        start->lumoEventResponse.Subscribe(start, 0, [ref](Void) {
                            if (ref) ref->OnFirstTouch();
                        });
                    }};
}

void RegisterBalloonLevel(World& world, const LevelChannels& channels) {
    // Adds only the Level behaviour and its first-touch listener under this name.
    world.System<Game::Scripts::Levels::LevelTemplates>().Register(
        MakeLevelTemplate("BalloonLevel", channels));
}

void BuildMenuContent(World& world) {
    // Found in the scene being built, where nothing is live (or registered) yet.
    auto* menu = world.FindObjectOfType<VorletGame::Managers::MenuManager>(true);
    auto* input = world.FindObjectOfType<VorletGame::Managers::InputManager>(true);
    // The menu is tested here already, because GamePanel() must not be called on null; the check
    // below then covers all three pointers at once.
    UI::GamePanel* gamePanel = menu ? menu->GamePanel() : nullptr;
    // Every requirement is checked before the first object is created, so a scene that lacks one
    // gets an error in the log and no half-built menus.
    if (!menu || !input || !gamePanel) {
        Log::Error("BuildMenuContent: the scene needs a MenuManager with its game panel and an InputManager");
        return;
    }
    // Buttons need a dispatcher; a second one would only wait, so make one only when none exists.
    if (!world.FindObjectOfType<EventSystem>(true))
        world.CreateObject("EventSystem")->AddComponent<EventSystem>();
    // The game panel's canvas: the scene may have left it a bare object.
    if (SceneObject* hud = gamePanel->sceneObject().parent(); hud && !hud->GetComponent<Canvas>())
        hud->AddComponent<Canvas>();
    // Overlays get a canvas above the game's, so they cover whatever else the game's canvas holds.
    SceneObject* overlay = world.CreateObject("MenuCanvas");
    overlay->AddComponent<Canvas>()->sortingOrder = 10;
    // The menus come first, so the menu already holds its panels when the level events are wired
    // to it. The channels from the wiring then go straight into the level template.
    BuildMenus(overlay->transform(), *menu, *gamePanel);
    RegisterBalloonLevel(world, WireLevelEvents(world, *menu, *input));
}

// Draws the splash from plain shapes, made from back to front with touches switched off, and then
// hands the Splash behaviour its bar and the scene to load.
void BuildSplashContent(World& world, int sceneToLoad) {
    SceneObject* root = world.CreateObject("SplashCanvas");
    root->AddComponent<Canvas>();
    Transform& t = root->transform();
    Image(t, "Background", Fill(), Color(0.08f, 0.10f, 0.19f), ImageShape::Rectangle, 0, false);
    Image(t, "Glow", At({0, 380}, {820, 820}), Color(0.25f, 0.36f, 0.75f, 0.22f), ImageShape::Circle, 0,
          false);
    // Covers y from -40 to 220, while the balloon made after it begins at 200, so its top 20 units
    // are tucked behind the balloon. The knot, from 180 to 210 and made later still, covers the
    // join.
    Image(t, "String", At({0, 90}, {6, 260}), Color(0.85f, 0.87f, 0.95f, 0.8f), ImageShape::Rectangle, 0,
          false);
    UiImage* balloon = Image(t, "Balloon", At({0, 420}, {380, 440}), Color(0.93f, 0.25f, 0.33f),
                             ImageShape::Circle, 0, false);
    // A child of the balloon, so its position counts from the balloon's centre and it follows if
    // the balloon is moved.
    Image(balloon->transform(), "Shine", At({-80, 110}, {90, 120}), Color(1, 1, 1, 0.35f), ImageShape::Circle,
          0, false);
    Image(t, "Knot", At({0, 195}, {44, 30}), Color(0.80f, 0.18f, 0.26f), ImageShape::RoundedRectangle, 10,
          false);
    Text(t, "SplashTitle", At({0, -120}, {1000, 170}), "BALLOON DOOR", 124, kText, true);
    Text(t, "Subtitle", At({0, -230}, {1000, 70}), "Pump. Pop. Break the door.", 48, kMuted);
    UiImage* track =
        Image(t, "ProgressBar", At({0, -600}, {760, 56}), kInset, ImageShape::RoundedRectangle, 28, false);
    UiImage* fill =
        Image(track->transform(), "ProgressFill", Fill(8), kGold, ImageShape::RoundedRectangle, 20, false);
    // The fill has its full size from the start and progress only uncovers it, so fillAmount and
    // not the width has to change. At 0 no gold shows before the first progress.
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillAmount = 0;
    Text(t, "LoadingText", At({0, -690}, {760, 60}), "LOADING", 40, kMuted, true);
    auto* splash = root->AddComponent<UI::Splash>();
    splash->progressImage = fill;
    // Only stored here; this function itself starts no load while the splash is still being put
    // together.
    splash->sceneToLoad = sceneToLoad;
}

}  // namespace scenes
