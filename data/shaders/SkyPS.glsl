// The sky colour with both cloud layers added, each at cloudColor times its alpha:
// the sum that adding the layers one over the other in the frame gave.
uniform sampler2D decal;
uniform vec4 skyColor;
uniform vec4 cloudColor;

varying vec4 clouds;

void main() {
  vec3 layers = texture2D(decal, clouds.xy).rgb + texture2D(decal, clouds.zw).rgb;
  gl_FragColor = vec4(skyColor.rgb + cloudColor.rgb * (cloudColor.a * layers), 1.0);
}
