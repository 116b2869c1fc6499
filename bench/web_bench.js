// The benchmark page's side of web_bench_main.cpp: the count from the page's address, and the
// result left where bench/web_bench.mjs reads it, and the count of the page's WebGL draws.
mergeInto(LibraryManager.library, {
  PenBenchRequestedNodes: function(capacity) {
    var nodes = new URLSearchParams(location.search).get('nodes') || '100';
    return nodes === 'max' ? capacity : Number(nodes);
  },
  PenBenchRequestedStill: function() {
    return new URLSearchParams(location.search).get('still') === '1';
  },
  PenBenchRequestedLatency: function() {
    return new URLSearchParams(location.search).get('latency') === '1';
  },
  PenBenchShowStill: function() {
    Module['benchStill'] = true;
  },
  PenBenchReport: function(nodes, frameMs, framesPerSecond, frames, draws, firstFrameMs) {
    Module['benchResult'] = {nodes: nodes, frameMs: frameMs, fps: framesPerSecond, frames: frames,
                             draws: draws, firstFrameMs: firstFrameMs};
  },
  // The WebGL draws made since the last call, whoever makes them.
  PenBenchDraws: function() {
    var gl = Module['ctx'];
    if (!gl.penDraws) {
      gl.penDraws = {count: 0};
      ['drawArrays', 'drawElements'].forEach(function(name) {
        var draw = gl[name].bind(gl);
        gl[name] = function() {
          ++gl.penDraws.count;
          return draw.apply(null, arguments);
        };
      });
    }
    var count = gl.penDraws.count;
    gl.penDraws.count = 0;
    return count;
  },
});
