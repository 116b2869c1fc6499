# How pen-cycle presents itself: its menu entry's comment, and the sentence the manual page and
# the software centre give it (after its name).
set(program_comment "Draw a path whose nodes creep along it on a beat")
set(program_description
  "shows a copy of the path whose nodes glide one place further along the path every 76 frames, its fill swinging between warm and cool.")
