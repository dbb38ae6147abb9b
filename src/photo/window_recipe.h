#pragma once
// The recipe of the window's outputs: made from the window's settings, and a worker's session
// made from one.

#include "output/recipe.h"

namespace kov {

struct Session;

// What the window's next outputs are made from. The frame image stays the window's.
Recipe recipeOf(const Session& session);

// Makes `worker` (a fresh session) make the recipe's outputs.
void applyRecipe(const Recipe& recipe, Session& worker);

}  // namespace kov
