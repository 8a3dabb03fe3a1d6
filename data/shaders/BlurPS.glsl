// One-dimensional blur of the glow. texOffset.xy is the step between texels and
// texOffset.zw picks the direction: (0, 1) blurs along t, (1, 0) along s. Gaussian
// weights (sigma 3 texels) over thirteen texels; each outer tap falls between
// two texels, so that the texture filter adds the pair in one fetch.
uniform sampler2D decal;
uniform vec4 texOffset;

void main() {
  vec2 uv = gl_TexCoord[0].st;
  vec2 step = texOffset.xy * texOffset.zw;
  vec4 sum = texture2D(decal, uv) * 0.1370;
  sum += (texture2D(decal, uv + step * 1.4584) + texture2D(decal, uv - step * 1.4584)) * 0.2393;
  sum += (texture2D(decal, uv + step * 3.4040) + texture2D(decal, uv - step * 3.4040)) * 0.1394;
  sum += (texture2D(decal, uv + step * 5.3518) + texture2D(decal, uv - step * 5.3518)) * 0.0527;
  gl_FragColor = sum;
}
