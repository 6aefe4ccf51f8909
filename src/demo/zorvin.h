#pragma once

// The mosaic demo: loads the sprite, makes nine reduced copies of it, then
// shows them magnified one per frame until Escape is pressed.
int zorvin();
