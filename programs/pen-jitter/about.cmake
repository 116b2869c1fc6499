# How pen-jitter presents itself: its menu entry's comment, and the sentence the manual page and
# the software centre give it (after its name).
set(program_comment "Draw a path that trembles more and more until you press again")
set(program_description
  "shows a copy of the path that trembles more and more every frame, until the next press calms it, while its fill drifts from blue to orange red.")
