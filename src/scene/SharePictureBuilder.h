#pragma once

class GameScene;

// The picture a player shares from the end popups: a card drawn over the middle of the screen while the strip
// is taken, opaque over the whole strip so that nothing of the popup beneath (its buttons) is in it. It shows
// the game's logo, the run's end picture of the skater and the run's best altitude with its caption, each in a
// place of its own. Its frame sets the strip's height; its altitude label takes the shown end popup's best
// altitude (listed after the ride's metres, so it wins while a popup shows).
class SharePictureBuilder {
public:
    static void Build(GameScene& game);
};
