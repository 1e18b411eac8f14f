# Checks of the built sounds in ${CMAKE_BINARY_DIR}/gobixone (made by the gobix_sounds target):
# each file decodes, lasts as long as its moment in the game wants, is trimmed and faded, and
# the short sounds are of similar loudness. The selftest shows that the checks reject broken
# files. Included from tests/CMakeLists.txt.

find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(GOBIX_SOX sox REQUIRED)

set(sound_dir ${CMAKE_BINARY_DIR}/gobixone)
set(sound_check ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/built_sounds_test.py)

# file, shortest and longest length in seconds
set(short_sounds
    "bloop.wav 0.2 0.5"
    "short34.wav 1.0 2.5"
    "short11.wav 1.5 3.0"
    "silly.wav 1.0 2.5"
    "Halleluj.wav 3.0 6.0")
# The short sounds' RMS levels in dBFS: the window each must fall in, and how far apart
# the loudest and the quietest may be.
set(short_sounds_rms_low -18)
set(short_sounds_rms_high -12)
set(short_sounds_rms_spread 4)

set(short_sound_paths)
foreach(row IN LISTS short_sounds)
  separate_arguments(row)
  list(GET row 0 file)
  list(GET row 1 shortest)
  list(GET row 2 longest)
  add_test(NAME built_sounds.${file} COMMAND ${sound_check} wav ${sound_dir}/${file} ${shortest} ${longest})
  list(APPEND short_sound_paths ${sound_dir}/${file})
endforeach()

add_test(NAME built_sounds.loudness
         COMMAND ${sound_check} loudness ${short_sounds_rms_low} ${short_sounds_rms_high}
                 ${short_sounds_rms_spread} ${short_sound_paths})
add_test(NAME built_sounds.Excelsor.mid COMMAND ${sound_check} midi ${sound_dir}/Excelsor.mid 30 90)
add_test(NAME built_sounds.checks_reject_broken_files COMMAND ${sound_check} selftest)

get_property(sound_tests DIRECTORY PROPERTY TESTS)
list(FILTER sound_tests INCLUDE REGEX "^built_sounds\\.")
set_tests_properties(${sound_tests} PROPERTIES LABELS sounds ENVIRONMENT SOX=${GOBIX_SOX})
