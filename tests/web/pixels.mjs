// Images as { width, height, pixels (RGB), At(x, y) }, their parts, and the tests' colours.
export function MakeImage(width, height, pixels) {
  return {
    width, height, pixels,
    At(x, y) {
      const i = (y * width + x) * 3;
      return { r: pixels[i], g: pixels[i + 1], b: pixels[i + 2] };
    },
  };
}

export function Region(image, rect) {
  const out = Buffer.alloc(rect.width * rect.height * 3);
  for (let y = 0; y < rect.height; ++y) {
    image.pixels.copy(out, y * rect.width * 3, ((rect.y + y) * image.width + rect.x) * 3,
                      ((rect.y + y) * image.width + rect.x + rect.width) * 3);
  }
  return MakeImage(rect.width, rect.height, out);
}

export function SamePixels(a, b) {
  return a.width === b.width && a.height === b.height && a.pixels.equals(b.pixels);
}

// Pixels of rect (clipped to the image) that pass test.
export function Count(image, rect, test) {
  let n = 0;
  const x1 = Math.min(image.width, rect.x + rect.width), y1 = Math.min(image.height, rect.y + rect.height);
  for (let y = Math.max(0, rect.y); y < y1; ++y) {
    for (let x = Math.max(0, rect.x); x < x1; ++x) if (test(image.At(x, y))) ++n;
  }
  return n;
}

export function Around(p, radius) {
  return { x: p.x - radius, y: p.y - radius, width: 2 * radius + 1, height: 2 * radius + 1 };
}

export const IsBlack = (c) => c.r === 0 && c.g === 0 && c.b === 0;
export const NotBlack = (c) => !IsBlack(c);
export const IsBright = (c) => c.r >= 200 && c.g >= 200 && c.b >= 200;
// The page's own background around a canvas smaller than the page.
export const IsPage = (c) => c.r === 0x40 && c.g === 0x40 && c.b === 0x40;
