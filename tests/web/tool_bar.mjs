// The programs' tool bar as the tests see it: where a press chooses the pen or the arrow, and
// what a screenshot shows of it. Its size comes from core/editor/tool_bar.h, read here, so that
// the browser's tests press where the editor looks.
import { readFile } from 'node:fs/promises';

import { kHeight } from './engines.mjs';
import { Count, IsBright } from './pixels.mjs';

const kHeader = new URL('../../core/editor/tool_bar.h', import.meta.url);
const kIconSize = Number(/constexpr int kToolIconSize = (\d+);/.exec(await readFile(kHeader, 'utf8'))?.[1]);
if (!(kIconSize > 0)) throw new Error(`no kToolIconSize in ${kHeader.pathname}`);

// Where a press chooses tool ('p', the pen, or 'v', the select tool's arrow) in a page height
// CSS pixels high: the middle of its icon, the pen's at the left.
export function IconPoint(tool, height = kHeight) {
  return { x: (tool === 'p' ? 0.5 : 1.5) * kIconSize, y: height - kIconSize / 2 };
}

// The tool bar of a window height CSS pixels high, its two icons at the lower left, in the
// pixels of a screenshot at the given pixel ratio.
export function ToolBarRect(height = kHeight, ratio = 1) {
  return { x: 0, y: Math.round((height - kIconSize) * ratio), width: Math.round(2 * kIconSize * ratio),
           height: Math.round(kIconSize * ratio) };
}

// The two icon squares of the tool bar in bar (ToolBarRect), a little inside their edges.
function IconSquares(bar) {
  const icon = bar.width / 2, inset = Math.ceil(icon / 16);
  return [0, icon].map((x) => ({
    x: Math.round(bar.x + x) + inset, y: bar.y + inset, width: Math.floor(icon) - 2 * inset,
    height: bar.height - 2 * inset,
  }));
}

// Whether the tool bar is drawn in bar: both icons show white, as the pen and the arrow do, and
// an icon without a picture does all over. The page's flat grey and a blank canvas show none.
export function ToolBarDrawn(shot, bar = ToolBarRect()) {
  return IconSquares(bar).every((r) => Count(shot, r, IsBright) >= (r.width * r.height) / 32);
}

// The tool the tool bar in bar (ToolBarRect) shows chosen ('p', the pen, or 'v', the select
// tool), or null where no tool bar is: the chosen one's icon stands on grey, the other's on
// black. A page's flat grey lights both, a blank canvas neither.
export function ToolShown(shot, bar = ToolBarRect()) {
  const Grey = (c) => c.r >= 64 && c.r <= 192 && c.g === c.r && c.b === c.r;
  const squares = IconSquares(bar);
  const lit = squares.map((r) => Count(shot, r, Grey));
  const area = squares[0].width * squares[0].height;
  if (Math.max(...lit) < area / 4 || Math.min(...lit) > area / 8) return null;
  return lit[0] > lit[1] ? 'p' : 'v';
}
