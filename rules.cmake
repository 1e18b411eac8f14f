# The game's rules (game/, player/, heads/) and their window port (port/): no Qt, no SDL, no
# browser. Every front end and the headless runner link them.
add_library(gobix_rules STATIC
  game/level.cpp
  player/keyboard.cpp player/step.cpp player/drawing.cpp
  heads/path.cpp heads/drawing.cpp heads/step.cpp heads/restart.cpp
  port/sound_commands.cpp port/about.cpp)
target_include_directories(gobix_rules PUBLIC ${PROJECT_SOURCE_DIR})
