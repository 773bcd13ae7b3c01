// Power-up buttons and their offer pop-up on a small rig: wallet, hub, shop (for the panel flag)
// and the pop-up with its widgets. No ad wrapper: a rewarded request is granted at once.
#pragma once

#include <array>
#include <string>

#include "ShopRig.h"
#include "game/economy/AddButtonController.h"
#include "game/economy/PopUpAddController.h"
#include "platform/ui/UiImage.h"

namespace economy_test {

using Game::Scripts::AddButtonController;
using Game::Scripts::AddPowerTypes;
using Game::Scripts::PopUpAddController;

// Adds three power-up buttons and the offer pop-up to the shop rig, wiring by hand the references
// the controllers use. One index ties everything together: powers[i], openedAdd[i], names[i] and
// popUpSprites[i] all describe the same offer, so their orders must change together. The base
// class is built first, which is why the members here can already create objects in its world.
// Tests construct the rig, write any saved values, then call Start.
struct PowerUpRig : ShopRig {
    PopUpAddController* popUp = w.CreateObject("PopUp")->AddComponent<PopUpAddController>();
    std::array<AddButtonController*, 3> powers{};

    explicit PowerUpRig(int money = 250) : ShopRig(money) {
        const AddPowerTypes types[] = {AddPowerTypes::Incomex2, AddPowerTypes::SpeedUp,
                                       AddPowerTypes::AutoClick};
        for (size_t i = 0; i < 3; ++i) {
            SceneObject* o = w.CreateObject("Power" + std::to_string(i));
            auto* p = o->AddComponent<AddButtonController>();
            p->addPowerType = types[i];
            p->currentImage = Child(*o, "Icon")->AddComponent<UiImage>();
            SceneObject* shade = Child(*o, "Cooldown");
            shade->SetActive(false);
            p->cooldownImage = shade->AddComponent<UiImage>();
            // The same object carries the cooldown image, so hiding imgObjects hides the fill too.
            p->imgObjects = {shade};
            // The money button at index 0 pays at once and has no countdown text; speed and
            // auto-click do.
            p->amIHasATimer = i > 0;
            // Seconds. The tests' 30-to-1 countdown and their 30.2 s end checks rest on this
            // value.
            p->timerTime = 30;
            SceneObject* timer = Child(*o, "Timer");
            timer->SetActive(false);
            p->textTimer = timer->AddComponent<UiText>();
            p->handTr = Child(*o, "HandMark");
            SceneObject* anim = w.CreateObject("HandAnim" + std::to_string(i));
            anim->SetActive(false);
            p->handAnimObj = anim;
            o->SetActive(false);  // locked until offered
            powers[i] = p;
            popUp->openedAdd[i] = p;
        }
        popUp->fakeTr = w.CreateObject("Fake");
        popUp->backGroundObject = w.CreateObject("PopUpBackground");
        popUp->backGroundObject->SetActive(false);
        popUp->textPopUpName = w.CreateObject("Title")->AddComponent<UiText>();
        popUp->textPopUpName->sceneObject().SetActive(false);
        popUp->textPopUpDec = w.CreateObject("Description")->AddComponent<UiText>();
        popUp->mainImage = w.CreateObject("Picture")->AddComponent<UiImage>();
        popUp->names = {"MONEY", "SPEED", "AUTO"};
        popUp->popUpSprites = {"money", "bolt", "hand"};
        // The pop-up's parts start hidden, so a test that finds them active knows the opening
        // showed them.
        for (const char* n : {"Card", "Accept", "Close"}) {
            SceneObject* o = w.CreateObject(n);
            o->SetActive(false);
            popUp->popUpObjects.emplace_back(o);
        }
    }

    SceneObject* Child(SceneObject& parent, const std::string& name) {
        return w.CreateObject(name, &parent.transform());
    }
    bool Active(int i) const { return powers[static_cast<size_t>(i)]->sceneObject().activeSelf(); }
    // A negative shownOffer means that no offer is on show; zero is already the first one, MONEY.
    bool OfferShown() const { return popUp->shownOffer() >= 0; }
};

}  // namespace economy_test
