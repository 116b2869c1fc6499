# How pen-rays presents itself: its menu entry's comment, and the sentence the manual page and
# the software centre give it (after its name).
set(program_comment "Draw a path shown as a fan of rays to the pointer")
set(program_description
  "shows the path as a fan of blue rays from every point of its curves to the mouse pointer, under an orange outline.")
