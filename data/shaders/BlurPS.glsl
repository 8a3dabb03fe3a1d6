// One-dimensional blur of the glow. texOffset.xy is the step between texels and
// texOffset.zw picks the direction: (0, 1) blurs along t, (1, 0) along s. Nine
// taps two steps apart, Gaussian weights, about twelve texels wide in all.
uniform sampler2D decal;
uniform vec4 texOffset;

void main() {
  vec2 uv = gl_TexCoord[0].st;
  vec2 step = texOffset.xy * texOffset.zw * 2.0;
  vec4 sum = texture2D(decal, uv) * 0.2270;
  sum += (texture2D(decal, uv + step) + texture2D(decal, uv - step)) * 0.1946;
  sum += (texture2D(decal, uv + step * 2.0) + texture2D(decal, uv - step * 2.0)) * 0.1216;
  sum += (texture2D(decal, uv + step * 3.0) + texture2D(decal, uv - step * 3.0)) * 0.0541;
  sum += (texture2D(decal, uv + step * 4.0) + texture2D(decal, uv - step * 4.0)) * 0.0162;
  gl_FragColor = sum;
}
