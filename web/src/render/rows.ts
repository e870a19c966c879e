// Rows of a float texture sent to the GPU straight through WebGL (texSubImage2D over just those
// rows), for a texture three.js already holds. three.js sends a changed texture whole, and builds
// a cache key (an array joined into a string) for every upload: for a texture that changes every
// frame, such as the batch's instance matrices, that is bandwidth and garbage on every frame.
// The texture's data is written in place beforehand, without flagging the texture.
//   if (!sendRows(renderer, texture, firstRow, rowCount)) texture.needsUpdate = true;
//   sendRows(renderer, texture, row, 1, columnsInUse) // the first texels of one row
import * as THREE from 'three';

// What three.js keeps of a texture it has sent (WebGLProperties; `__version` is the texture's
// version it sent).
interface Held {
  __webglTexture?: WebGLTexture;
  __version?: number;
}

/**
 * Sends rows [first, first + count) of an RGBA float texture's data, or the first `columns`
 * texels of each of them. False when three.js does
 * not hold the texture as it stands (not sent yet, a newer version waiting to be sent, another
 * format): the caller flags it, and three.js sends it whole when it next draws it.
 */
export function sendRows(renderer: THREE.WebGLRenderer, texture: THREE.DataTexture, first: number, count: number, columns = texture.image.width): boolean {
  if (texture.format !== THREE.RGBAFormat || texture.type !== THREE.FloatType) return false;
  const held = renderer.properties.get(texture) as Held;
  if (held.__webglTexture === undefined || held.__version !== texture.version) return false;
  const gl = renderer.getContext() as WebGL2RenderingContext;
  const width = texture.image.width;
  renderer.state.bindTexture(gl.TEXTURE_2D, held.__webglTexture);
  // (three.js sets these for each upload of its own, and resets the row length and skips after
  // the copies it makes)
  gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, false);
  gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
  gl.pixelStorei(gl.UNPACK_ALIGNMENT, 4);
  if (columns < width) gl.pixelStorei(gl.UNPACK_ROW_LENGTH, width);
  gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, first, columns, count, gl.RGBA, gl.FLOAT, texture.image.data as Float32Array, first * width * 4);
  if (columns < width) gl.pixelStorei(gl.UNPACK_ROW_LENGTH, 0);
  return true;
}
