// The benchmark page's side of web_bench_main.cpp: the count from the page's address, and the
// result left where bench/web_bench.mjs reads it.
mergeInto(LibraryManager.library, {
  PenBenchRequestedNodes: function(capacity) {
    var nodes = new URLSearchParams(location.search).get('nodes') || '100';
    return nodes === 'max' ? capacity : Number(nodes);
  },
  PenBenchReport: function(nodes, frameMs, framesPerSecond, frames) {
    Module['benchResult'] = {nodes: nodes, frameMs: frameMs, fps: framesPerSecond, frames: frames};
  },
});
