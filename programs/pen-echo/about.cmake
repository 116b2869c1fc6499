# How pen-echo presents itself: its menu entry's comment, and the sentence the manual page and
# the software centre give it (after its name).
set(program_comment "Draw a path trailed by five echo layers")
set(program_description
  "shows five lagging echo layers of the path, each in its own faint colour and linked through its anchors, under a white outline.")
