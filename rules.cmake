# The game's rules (game/, player/, heads/): no Qt, no SDL, no browser. They reach their window
# only through port/window_port.h. Every front end and the headless runner link them.
add_library(gobix_rules STATIC
  game/handlers.cpp game/level.cpp game/sounds.cpp game/about.cpp
  player/keyboard.cpp player/step.cpp player/drawing.cpp
  heads/path.cpp heads/drawing.cpp heads/step.cpp heads/restart.cpp)
target_include_directories(gobix_rules PUBLIC ${PROJECT_SOURCE_DIR})
