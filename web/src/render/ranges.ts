// Update ranges (the part of a texture or an attribute sent to the GPU) that cost nothing from
// frame to frame. three.js empties an object's list of ranges after each upload by setting its
// length to 0, which drops the list's storage, so that the next frame's range makes it again;
// emptied by popping, the list keeps its storage. Give the list a range object of your own, kept.
//   keepRanges(texture); const range = { start: 0, count: 0 };
//   every frame: range.start = ...; texture.updateRanges.push(range); texture.needsUpdate = true;

interface Ranged {
  updateRanges: { start: number; count: number }[];
  clearUpdateRanges(): void;
}

export function keepRanges(target: Ranged): void {
  target.clearUpdateRanges = function (this: Ranged) {
    while (this.updateRanges.length > 0) this.updateRanges.pop();
  };
}
