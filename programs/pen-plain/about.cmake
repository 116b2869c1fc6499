# How pen-plain presents itself: its menu entry's comment, and the sentence the manual page and
# the software centre give it (after its name).
set(program_comment "Draw a path with the pen: filled in orange, outlined in red")
set(program_description
  "shows the path itself, filled in translucent orange and outlined in red, with the anchors and handles of its nodes.")
