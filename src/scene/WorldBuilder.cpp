/*
 * Creates the ride's world as scene objects and wires their components together through pointers
 * kept in GameScene and the hub. BuildWorld comes first, with the camera, backdrop, ramp, finish
 * line, menu skater and landing triggers. BuildRider then adds the physical rider, its effects and
 * its trick text, and reads the camera, world, finish line and triggers made before it. BuildPaths
 * goes last, because it stores the waypoint lists in the rider's controller. The hub must exist
 * before the first step, which writes its background renderers into it.
 */
#include "scene/WorldBuilder.h"

#include "engine/BoxCollider2D.h"
#include "engine/Camera.h"
#include "engine/CameraShake.h"
#include "engine/CircleCollider2D.h"
#include "engine/GameObject.h"
#include "engine/ParticleEmitter.h"
#include "engine/Rigidbody2D.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextMesh.h"
#include "meta/AnimIdle.h"
#include "meta/Maintainer.h"
#include "meta/TextRenderer.h"
#include "ride/Camera1.h"
#include "ride/ControllerPlayerSP.h"
#include "ride/PlayerTrigger.h"
#include "ride/TargetFollow.h"
#include "ride/Waypoint.h"
#include "scene/BackgroundGround.h"
#include "scene/GameArt.h"
#include "scene/KeepBelowHud.h"
#include "scene/PopOnEnable.h"
#include "scene/RampPaths.h"
#include "scene/RideFeel.h"
#include "scene/GameScene.h"

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {
// Sorting orders of the world, back to front.
constexpr int sortBackground = -100;
constexpr int sortGround = -99;
constexpr int sortBottomStrip = -98;
constexpr int sortRamp = 0;
constexpr int sortFinishLine = 5;
constexpr int sortFinishLabel = 6;
// Dust is drawn just behind the rider and sparks in front; confetti shares the sparks' order.
constexpr int sortDust = 9;
constexpr int sortRider = 10;
constexpr int sortSparks = 15;
constexpr int sortTrickText = 20;

// Used both for the rider's collider and for the height of the ramp triggers, so a change moves
// the two together and landings still meet the trigger at the same point.
constexpr float riderRadius = 0.45f;

// Jump rating colours, perfect first.
const std::vector<Color> jumpColors = {Color::FromRgb(0xffd23f), Color::FromRgb(0xff5ecf),
                                       Color::FromRgb(0x3a86ff), Color::FromRgb(0x06d6a0)};

// Returns the renderer by reference so that callers can keep its address, as the hub and the
// rider's controller do.
engine::SpriteRenderer& AddRenderer(GameObject& object, std::shared_ptr<engine::Sprite> sprite, int sortingOrder) {
    auto& renderer = object.AddComponent<engine::SpriteRenderer>();
    renderer.sprite = std::move(sprite);
    renderer.sortingOrder = sortingOrder;
    return renderer;
}
}  // namespace

void WorldBuilder::BuildWorld(GameScene& game) {
    GameObject& cameraObject = game.scene.CreateObject("Main Camera");
    cameraObject.tag = "MainCamera";
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    // Half the height of the view, so 30 units are visible from top to bottom. It equals the
    // minimum zoom size given to Camera1 below, so the view starts at its closest.
    camera.orthographicSize = 15.0f;
    camera.backgroundColor = Color::FromRgb(0x121a45);
    game.camera1 = &cameraObject.AddComponent<Camera1>();
    game.camera1->boundingBoxPadding = 8.0f;
    game.camera1->maximumBoundingBoxPadding = 25.0f;
    game.camera1->minimumOrthographicSize = 15.0f;
    game.camera1->maximumOrthographicSize = 50.0f;
    game.camera1->zoomSpeed = 1.5f;
    // The same shake component is later handed to RideFeel, which is why Camera1 must be set up
    // before the rider.
    game.camera1->shake = &cameraObject.AddComponent<engine::CameraShake>();

    // Parent of everything built here except the camera. BuildRider looks the triggers up by name
    // beneath it.
    game.world = &game.scene.CreateObject("World");

    GameObject& background = game.scene.CreateObject("Background", game.world);
    background.transform().localPosition = {0.0f, -16.0f, 0.0f};
    game.hub->bgImage = &AddRenderer(background, GameArt::Background(1), sortBackground);

    GameObject& ground = game.scene.CreateObject("BackgroundGround", game.world);
    ground.transform().localPosition = {0.0f, -16.0f, 0.0f};
    AddRenderer(ground, GameArt::BackgroundGround(1), sortGround);
    // The first map's world is the menu's, shown on every return to it: kept decoded while the rides of later maps
    // show theirs (their backgrounds take each other's place).
    for (const auto& sprite : {GameArt::Background(1), GameArt::BackgroundGround(1)}) {
        // Art that did not load is skipped instead of dereferenced.
        if (sprite && sprite->texture) sprite->texture->keptDecoded = true;
    }
    auto& groundSync = ground.AddComponent<BackgroundGround>();
    // Shares the renderer the hub holds, so both refer to the same background picture.
    groundSync.background = game.hub->bgImage;

    GameObject& strip = game.scene.CreateObject("BottomStrip", game.world);
    strip.transform().localPosition = {0.0f, -0.3f, 0.0f};
    // Twice its picture's 32 units deep, so it reaches below the lowest view of the camera: the tutorial's opening
    // pan ends on the ramp zoomed out to the camera's largest size (50 units each side of the ramp's foot).
    strip.transform().localScale = {2.0f, 2.0f, 1.0f};
    game.hub->bgBottomImage = &AddRenderer(strip, GameArt::Sprite("art/world/bottom_strip.png"), sortBottomStrip);

    GameObject& ramp = game.scene.CreateObject("Ramp", game.world);
    AddRenderer(ramp, GameArt::Sprite("art/world/ramp.png"), sortRamp);

    game.finishLine = &game.scene.CreateObject("FinishLine", game.world);
    // The starting height agrees with the "20 M" written on the label below; change the two
    // together.
    game.finishLine->transform().localPosition = {0.0f, 20.0f, 0.0f};
    AddRenderer(*game.finishLine, GameArt::Sprite("art/world/finish_line.png"), sortFinishLine);
    GameObject& finishLabel = game.scene.CreateObject("FinishLineAltitude", game.finishLine);
    finishLabel.transform().localPosition = {0.0f, 0.55f, 0.0f};
    auto& labelMesh = finishLabel.AddComponent<engine::TextMesh>();
    labelMesh.font = "fonts/DejaVuSans-Bold.ttf";
    labelMesh.characterSize = 1.1f;
    labelMesh.fontSize = 72;
    labelMesh.sortingOrder = sortFinishLabel;
    labelMesh.outlineWidth = 0.07f;
    labelMesh.text = "20 M";
    auto& keepBelow = finishLabel.AddComponent<KeepBelowHud>();
    keepBelow.camera = &camera;
    keepBelow.label = &labelMesh;
    // Repeats the label's local y set above, so the two values belong together.
    keepBelow.restY = 0.55f;

    // The menu's skater, standing on the left deck where the run starts.
    game.menuSkater = &game.scene.CreateObject("MenuSkater", game.world);
    game.menuSkater->transform().localPosition = RampPaths::DefaultStartPosition();
    // Half a turn about the vertical axis mirrors the flat picture, so the skater faces the other
    // way.
    game.menuSkater->transform().localEulerAngles = {0.0f, -180.0f, 0.0f};
    AddRenderer(*game.menuSkater, GameArt::Pose(Global::SkaterType::Original, 1), sortRider);
    game.menuSkater->AddComponent<AnimIdle>().moves = {1, 2, 3, 4};  // the idle flip-book, in the worn colours

    // Ramp triggers: one per wall, just below where the falling game.rider's circle meets the landing point.
    for (bool left : {true, false}) {
        GameObject& trigger = game.scene.CreateObject(left ? "RampTriggerLeft" : "RampTriggerRight", game.world);
        Vector3 landing = RampPaths::LandingPoint(left);
        // Each box is 7.5 wide and centred 3.75 from the middle, so the pair spans -7.5 to 7.5 and
        // meets at x = 0. With the rider's centre at the landing height, the bottom of its circle
        // is 0.45 lower, exactly at the box's centre. The box is 0.1 high, so contact already
        // begins 0.05 above that.
        trigger.transform().localPosition = {left ? -3.75f : 3.75f, landing.y - riderRadius, 0.0f};
        auto& box = trigger.AddComponent<engine::BoxCollider2D>();
        // As a trigger the box reports the overlap without stopping or pushing the falling body.
        box.SetTrigger(true);
        box.SetSize({7.5f, 0.1f});
        // Its rider is filled in by BuildRider, which does not exist yet at this point.
        trigger.AddComponent<PlayerTrigger>();
    }
}

// Needs the objects of BuildWorld and has to run before BuildPaths, which writes through
// game.player. The rider starts at the same point as the menu's skater.
void WorldBuilder::BuildRider(GameScene& game) {
    game.rider = &game.scene.CreateObject("Rider", game.world);
    game.rider->tag = "Player1";
    game.rider->transform().localPosition = RampPaths::DefaultStartPosition();
    auto& renderer = AddRenderer(*game.rider, GameArt::Pose(Global::SkaterType::Original, RampPaths::posePush), sortRider);
    auto& body = game.rider->AddComponent<engine::Rigidbody2D>();
    body.SetMass(1.0f);
    body.SetGravityScale(1.0f);
    auto& collider = game.rider->AddComponent<engine::CircleCollider2D>();
    collider.SetRadius(riderRadius);
    game.player = &game.rider->AddComponent<ControllerPlayerSP>();
    game.player->skaterSprite = &renderer;
    game.player->leftToRight = true;
    game.player->jumpColors = jumpColors;
    game.player->finishLine = game.finishLine;
    // Found by name and used without a null check, so the child's name here must match the one
    // given in BuildWorld.
    game.player->finishLineAltitude = game.finishLine->FindChild("FinishLineAltitude")->GetComponent<engine::TextMesh>();

    // Dust and sparks of the ride, watched from the rider after its controller.
    GameObject& dust = game.scene.CreateObject("Dust", game.world);
    auto& dustEmitter = dust.AddComponent<engine::ParticleEmitter>();
    dustEmitter.sortingOrder = sortDust;
    dustEmitter.capacity = 64;
    GameObject& sparks = game.scene.CreateObject("Sparks", game.world);
    auto& sparkEmitter = sparks.AddComponent<engine::ParticleEmitter>();
    sparkEmitter.sortingOrder = sortSparks;
    sparkEmitter.capacity = 48;
    // Sparks and confetti get fixed seeds that differ from each other; the dust emitter keeps its
    // default.
    sparkEmitter.SetSeed(0x5a4c);
    GameObject& confetti = game.scene.CreateObject("Confetti", game.world);
    auto& confettiEmitter = confetti.AddComponent<engine::ParticleEmitter>();
    confettiEmitter.sortingOrder = sortSparks;
    confettiEmitter.capacity = 96;
    confettiEmitter.SetSeed(0x71e5);
    auto& feel = game.rider->AddComponent<RideFeel>();
    feel.confetti = &confettiEmitter;
    feel.finishLine = game.finishLine;
    feel.player = game.player;
    feel.dust = &dustEmitter;
    feel.sparks = &sparkEmitter;
    feel.shake = game.camera1->shake;
    // Read once at this moment, so game.sound has to be set before the rider is built.
    feel.sound = game.sound;
    feel.boardDrop = RampPaths::riderOffset;

    for (const char* name : {"RampTriggerLeft", "RampTriggerRight"}) {
        GameObject* trigger = game.world->FindChild(name);
        // Links both ways: the trigger learns its rider and the controller collects the trigger's
        // box, left first and then right. The assignment replaces the trigger's whole list, so
        // another rider must be added after this runs, or it would be dropped.
        trigger->GetComponent<PlayerTrigger>()->controllerPlayer = {game.player};
        game.player->rampTriggers.push_back(trigger->GetComponent<engine::BoxCollider2D>());
    }

    // The floating trick text follows the game.rider; it is shown for 2 s after each trick.
    GameObject& moveTexts = game.scene.CreateObject("MoveTexts", game.world);
    // The texts hang under the world and not under the rider, so they do not inherit its rotation;
    // the follow component is given the rider as target and an offset of 2.6 units above it.
    auto& follow = moveTexts.AddComponent<TargetFollow>();
    follow.target = game.rider;
    follow.offset = {0.0f, 2.6f, 0.0f};
    GameObject& trophyText = game.scene.CreateObject("MoveTextTrophy", &moveTexts);
    auto& mesh = trophyText.AddComponent<engine::TextMesh>();
    mesh.font = "fonts/DejaVuSans-Bold.ttf";
    mesh.characterSize = 2.0f;
    mesh.fontSize = 96;
    mesh.color = Color::FromRgb(0xffd23f);
    mesh.outlineWidth = 0.06f;
    auto& textRenderer = trophyText.AddComponent<TextRenderer>();
    // The sorting order is given to TextRenderer here, unlike the finish label, which sets it on
    // its mesh directly.
    textRenderer.sortOrder = sortTrickText;
    textRenderer.textMesh = &mesh;
    moveTexts.AddComponent<PopOnEnable>();
    // Switched off only after its components are in place, so it starts hidden. The controller
    // keeps pointers to the group and to its text.
    moveTexts.SetActive(false);
    game.player->moveTextsLocal = &moveTexts;
    game.player->moveTextTrophy = &textRenderer;

    game.camera1->targetsSP = {game.rider};
    // The menu frames the ramp a little above the middle of the screen, between the logo and the buttons.
    GameObject& menuFocus = game.scene.CreateObject("MenuFocus", game.world);
    menuFocus.transform().localPosition = {0.0f, 1.0f, 0.0f};
    // A fixed point instead of the rider, so this target list does not move with a ride. The other
    // two lists both hold the rider.
    game.camera1->targetsSC = {&menuFocus};
    game.camera1->targetsTraining = {game.rider};
}

// Turns the point tables of RampPaths into scene objects and gives the controller one list for
// each path. It dereferences game.player, so the rider must already exist.
void WorldBuilder::BuildPaths(GameScene& game) {
    GameObject& paths = game.scene.CreateObject("Paths", game.world);
    // Makes a parent object for each path and one child for each point, numbered from 0, such as
    // WayPointsNormal_0. The result keeps the order of the table, and an empty table gives an
    // empty list.
    auto makeList = [&](const char* name, const std::vector<RampPaths::Point>& points) {
        GameObject& list = game.scene.CreateObject(name, &paths);
        std::vector<Waypoint*> result;
        int index = 0;
        for (const RampPaths::Point& point : points) {
            GameObject& object = game.scene.CreateObject(std::string(name) + "_" + std::to_string(index++), &list);
            object.transform().localPosition = point.position;
            auto& waypoint = object.AddComponent<Waypoint>();
            waypoint.rotZ = point.rotZ;
            waypoint.spriteIndex = point.spriteIndex;
            // The list holds plain pointers to components that belong to the scene's objects, so
            // it is valid only as long as those objects live.
            result.push_back(&waypoint);
        }
        return result;
    };
    // Each assignment replaces the controller's earlier list for that path.
    game.player->wayPointsNormal = makeList("WayPointsNormal", RampPaths::Normal());
    game.player->wayPointsReverse = makeList("WayPointsReverse", RampPaths::Reverse());
    game.player->wayPointsStartLeft = makeList("WayPointsStartLeft", RampPaths::StartLeft());
    game.player->wayPointsStartRight = makeList("WayPointsStartRight", RampPaths::StartRight());
    game.player->wayPointsFallLeft = makeList("WayPointsFallLeft", RampPaths::FallLeft());
    game.player->wayPointsFallRight = makeList("WayPointsFallRight", RampPaths::FallRight());
}
