/*
 * Keeps the picture and id of one entry; a tap passes the id to ManagerCrossPromote::OpenGame,
 * which checks it.
 */
#include "services/ItemMoreGame.h"

#include "engine/Image.h"
#include "engine/Sprite.h"
#include "services/ManagerCrossPromote.h"

void ItemMoreGame::Set(std::shared_ptr<engine::Sprite> sprite, const std::string& _url) {
    if (image) image->sprite = std::move(sprite);
    url = _url;
}

void ItemMoreGame::OpenMoreGames() { ManagerCrossPromote::OpenGame(url); }
